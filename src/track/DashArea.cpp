#include "src/track/DashArea.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "src/track/ScorePeopleItem.h"

namespace Brawnlane {

using namespace Engine;

namespace {

/// Whether `t` and each parent up to `root` are switched on.
bool ActiveBelow(const Transform& t, const Transform& root) {
    for (const Transform* p = &t; p; p = p->GetParent()) {
        if (!p->GetGameObject().IsActiveSelf()) return false;
        if (p == &root) return true;
    }
    return true;
}

}  // namespace

void DashArea::Awake() {
    AreaType = EnumAreaType::DashArea;
    std::vector<const Template*> crowds;
    for (const TemplateRef& t : CrowdPfbs)
        if (t) crowds.push_back(t.get());
    if (crowds.empty()) {
        // No crowd to pick: the section stays empty rather than failing the level.
        if (!CrowdPfbs.empty())
            Log::Error("{}: 冲刺区域的人群模板都是空的 (CrowdPfbs); no crowd",
                       GetGameObject().GetPath());
        else
            Log::Warning("{}: no crowd templates (CrowdPfbs); the dash is empty",
                         GetGameObject().GetPath());
        return;
    }
    const Template& pick = *crowds[Random::Range(0, int(crowds.size()))];
    Transform* parent = CrowdPointTrans.Get() ? CrowdPointTrans.Get() : &GetTransform();
    GameObject* crowd = Instantiate(pick, parent, false, &GetScene());
    if (!crowd) return;
    _crowd = crowd;
    // While the level is still being built the hierarchy does not count as active yet: the
    // people switched on in the template are the ones that join.
    for (ScorePeopleItem* person : crowd->GetComponentsInChildren<ScorePeopleItem>(true))
        if (ActiveBelow(person->GetTransform(), crowd->GetTransform())) person->SetDashArea(this);
}

}  // namespace Brawnlane

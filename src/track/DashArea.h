// DashArea: a dash section on the way. At creation it builds one of its crowd templates,
// picked at random, under CrowdPointTrans and links every person of it to itself, so that a
// knocked-off person flies to the section's left or right landing point.
#pragma once

#include <vector>

#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "src/track/BaseArea.h"

namespace Brawnlane {

class DashArea : public BaseArea {
public:
    /// Crowd templates; one per level load. Empty: the section stays empty (logged).
    std::vector<Engine::TemplateRef> CrowdPfbs;
    /// Parent of the crowd.
    Engine::Ref<Engine::Transform> CrowdPointTrans;
    /// Landing points of people knocked to the left and to the right.
    Engine::Ref<Engine::Transform> LeftPointTrans;
    Engine::Ref<Engine::Transform> RightPointTrans;

    void Awake() override;

    /// The crowd built at creation; null when there is none.
    Engine::GameObject* GetCrowd() const { return _crowd.Get(); }

    static void Reflect(Engine::TypeBuilder<DashArea>& t) {
        t.Field("AreaType", &DashArea::AreaType)
            .Field("CrowdPfbs", &DashArea::CrowdPfbs)
            .Field("CrowdPointTrans", &DashArea::CrowdPointTrans)
            .Field("LeftPointTrans", &DashArea::LeftPointTrans)
            .Field("RightPointTrans", &DashArea::RightPointTrans);
    }

private:
    Engine::Ref<Engine::GameObject> _crowd;
};

}  // namespace Brawnlane

/*
 * Puts short-lived UI elements over scene objects and runs them as tween chains whose last
 * callback removes them. AddDiamond instantiates an icon and nests two position tweens, the inner
 * one paying the gold. AddDiscItem takes a text from the pool that Start makes, or instantiates
 * one when there is no pool. The callbacks hold Refs and test them before touching an element,
 * since it may be gone by the time a tween completes.
 */
#include "src/ui/SpawnerPanel.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "src/core/GOPoolManager.h"
#include "src/core/SceneInstance.h"
#include "src/data/ComfortSettings.h"
#include "src/game/GameManager.h"
#include "src/ui/UIManager.h"

namespace Brawnlane {

using namespace Engine;

namespace {

// AddDiamond also calls this when it gives up before the flight, so a pickup without an icon still
// pays. Without a GameManager nothing is credited.
void CreditOneGold() {
    if (GameManager* game = GameManager::Instance()) game->AddLevelGold(1);
}

/// "+3" for a whole count, "+2.5" otherwise.
std::string DiscText(float num) {
    // The size limit keeps the cast within long long. An infinity equals its own floor, so the
    // limit is also what sends it to the general format.
    if (std::floor(num) == num && std::abs(num) < 1e9f)
        return "+" + std::to_string(static_cast<long long>(num));
    return fmt::format("+{}", num);
}

}  // namespace

void SpawnerPanel::Reflect(TypeBuilder<SpawnerPanel>& t) {
    t.Field("DiamondPfb", &SpawnerPanel::DiamondPfb)
        .Field("DiscTextPfb", &SpawnerPanel::DiscTextPfb)
        .Field("DiamondParentRect", &SpawnerPanel::DiamondParentRect);
}

SpawnerPanel* SpawnerPanel::Instance() {
    return SceneInstance<SpawnerPanel>::Get();
}

void SpawnerPanel::Awake() {
    UIItemBase::Awake();
    SceneInstance<SpawnerPanel>::Set(this);
}

void SpawnerPanel::Start() {
    // Texts alive at once: a row of discs taken within a text's 1.1 s rise.
    constexpr int kDiscTexts = 8;
    // Without the template or a parent for pools none is made, and AddDiscItem then finds no pool
    // and instantiates its texts.
    if (DiscTextPfb && GOPoolManager::GetParentTrans())
        GOPoolManager::CreatGameObjectPool<BaseGameObjectPool>(kDiscTextPool, DiscTextPfb,
                                                               kDiscTexts);
}

void SpawnerPanel::OnDestroy() {
    SceneInstance<SpawnerPanel>::Clear(this);
}

void SpawnerPanel::AddDiamond(const Transform& targetTrans, float delayTime) {
    RectTransform* parent = DiamondParentRect.Get();
    if (!parent || !DiamondPfb || !_rect) {
        // The flag limits the warning to one per panel; the gold is still credited on each call.
        if (!_warnedNoTarget) {
            _warnedNoTarget = true;
            Log::Warning("SpawnerPanel: {}; diamonds are credited without their icon",
                         !parent ? "no DiamondParentRect to fly to" : "no DiamondPfb to show");
        }
        CreditOneGold();
        return;
    }
    GameObject* icon = Instantiate(DiamondPfb, &_rect->GetTransform(), false, &GetScene());
    RectTransform* rect = icon ? icon->GetComponent<RectTransform>() : nullptr;
    if (!rect) {
        if (icon) GetScene().Destroy(icon);
        CreditOneGold();
        return;
    }
    // The icon is placed over the target before it changes parent, and its position is read
    // afterwards, so both tweens work in the coordinates of the parent they fly to.
    UIManager::UIFollowTransform(targetTrans, *rect, {0, 0});
    rect->SetParent(parent, true);
    const Vector2 start = rect->GetAnchoredPosition();
    Ref<RectTransform> iconRef = rect;
    Ref<RectTransform> parentRef = parent;
    // With a delayTime of 0.2 the hop runs from 0.2 to 0.5 s, and the flight lands and pays at 1.1
    // s.
    Tweens::AnchorPos(*rect, {start.x, start.y + 100}, 0.3f)
        .SetDelay(delayTime)
        .OnComplete([iconRef, parentRef] {
            if (!iconRef) return;
            Tweens::AnchorPos(*iconRef, {0, 0}, 0.6f).OnComplete([iconRef, parentRef] {
                CreditOneGold();
                if (parentRef) {
                    Transform& pill = parentRef->GetTransform();
                    // Completing a punch still running puts the counter back to its rest scale, so
                    // diamonds landing close together don't build on a half-finished punch.
                    Tweens::Kill(pill, true);
                    Tweens::PunchScale(pill,
                                       Vector3{0.25f, 0.25f, 0} * ComfortSettings::MotionScale(),
                                       0.2f, 1, 0);
                }
                if (iconRef) iconRef->GetScene().Destroy(&iconRef->GetGameObject());
            });
        });
}

void SpawnerPanel::AddDiscItem(const Transform& targetTrans, float num) {
    if (!DiscTextPfb || !_rect) return;
    // From the pool when there is one (a panel without the resource manager's pools makes
    // its own texts).
    const bool pooled = GOPoolManager::FindPool(kDiscTextPool) != nullptr;
    GameObject* item = pooled
                           ? GOPoolManager::GetGO(kDiscTextPool, -1)
                           : Instantiate(DiscTextPfb, &_rect->GetTransform(), false, &GetScene());
    RectTransform* rect = item ? item->GetComponent<RectTransform>() : nullptr;
    if (!rect) {
        // An element without a RectTransform goes back the way it came: destroyed if instantiated
        // here, released if pooled.
        if (item && !pooled) GetScene().Destroy(item);
        if (item && pooled) GOPoolManager::ReleaseGO(kDiscTextPool, item);
        return;
    }
    Transform& t = item->GetTransform();
    // Instantiate has already put an own text under this panel. A pooled one must be moved here
    // before it is positioned, because its anchored position depends on the parent.
    if (pooled) t.SetParent(&_rect->GetTransform(), false);
    UIManager::UIFollowTransform(targetTrans, *rect, {0, 0});
    const Vector2 start = rect->GetAnchoredPosition();
    if (Text* text = item->GetComponentInChildren<Text>(true)) {
        text->SetText(DiscText(num));
        // A reused text starts opaque again; it fades over the last 0.3 s of its rise.
        Tweens::Kill(*text);
        Color c = text->GetColor();
        c.a = 1;
        text->SetColor(c);
        // The delay and the fade add up to 0.8 + 0.3 = 1.1 s, the length of the rise below, so
        // these times have to change together.
        Tweens::Fade(*text, 0, 0.3f).SetDelay(0.8f);
    }
    // A reused text's pop-in ended long ago; completing it gives back its own scale.
    Tweens::Kill(t, true);
    // Read only after the kill: a scale taken in the middle of a pop-in would become the new full
    // size. From a scale of 1 the text grows from 0.4 to 1.
    const Vector3 scale = t.GetLocalScale();
    Tweens::Scale(t, scale, 0.15f).From(scale * 0.4f);
    Ref<RectTransform> ref = rect;
    Tweens::AnchorPos(*rect, {start.x, start.y + 100}, 1.1f).OnComplete([ref, pooled] {
        if (!ref) return;
        if (pooled)
            GOPoolManager::ReleaseGO(kDiscTextPool, &ref->GetGameObject());
        else
            ref->GetScene().Destroy(&ref->GetGameObject());
    });
}

}  // namespace Brawnlane

/*
 * Fills both ends of a display barbell with discs of the player's current skin and turns it a
 * little each frame. Enabling subscribes LoadDiscs to the skin event and also calls it directly,
 * so changes made while the object was inactive are picked up. Each load empties an end before it
 * builds the new discs, so repeated loads do not pile up.
 */
#include "src/ui/BarbellShowcase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "src/core/CommEnum.h"
#include "src/core/EventUtil.h"
#include "src/data/DataManager.h"
#include "src/data/DiscSkinStruct.h"

namespace Brawnlane {

using namespace Engine;

void BarbellShowcase::Reflect(TypeBuilder<BarbellShowcase>& t) {
    t.Field("LeftEnd", &BarbellShowcase::LeftEnd)
        .Field("RightEnd", &BarbellShowcase::RightEnd)
        .Field("DiscCount", &BarbellShowcase::DiscCount)
        .Field("DiscSpacing", &BarbellShowcase::DiscSpacing)
        .Field("DegreesPerSecond", &BarbellShowcase::DegreesPerSecond);
}

void BarbellShowcase::OnEnable() {
    EventUtil::AddListener(EventEnum::UpdateDiscSkin, this, &BarbellShowcase::LoadDiscs);
    LoadDiscs();
}

void BarbellShowcase::OnDisable() {
    EventUtil::RemoveListener(EventEnum::UpdateDiscSkin, this, &BarbellShowcase::LoadDiscs);
}

void BarbellShowcase::Update() {
    // Scaled by the frame time, so the speed does not depend on the frame rate: 35 degrees per
    // second over a 0.02 s frame is 0.7 degrees.
    GetTransform().Rotate({0, DegreesPerSecond * Time::DeltaTime(), 0});
}

int BarbellShowcase::GetDiscCount() const {
    int n = 0;
    for (const Ref<Transform>& end : {LeftEnd, RightEnd})
        if (const Transform* t = end.Get()) n += static_cast<int>(t->GetChildCount());
    return n;
}

// Works down through the descendants and leaves `t` itself unchanged.
void BarbellShowcase::SetLayer(Transform& t, int layer) {
    for (std::size_t i = 0; i < t.GetChildCount(); ++i) {
        Transform& child = *t.GetChild(i);
        child.GetGameObject().SetLayer(layer);
        SetLayer(child, layer);
    }
}

void BarbellShowcase::LoadDiscs() {
    if (Transform* left = LeftEnd.Get()) LoadEnd(*left, -1);
    if (Transform* right = RightEnd.Get()) LoadEnd(*right, 1);
}

// `direction` is -1 for the left end and 1 for the right. The clearing loop ends only because
// DestroyImmediate lowers the child count at once; a deferred destroy would keep it running.
void BarbellShowcase::LoadEnd(Transform& end, float direction) {
    // By hand rather than by a component search: this runs while the showcase is being
    // activated, when a search of the active hierarchy does not yet see these objects.
    while (end.GetChildCount() > 0)
        GetScene().DestroyImmediate(&end.GetChild(end.GetChildCount() - 1)->GetGameObject());
    const DiscSkinStruct& skin = DataManager::GetPlayerDiscSkin();
    // The old discs are already gone here, so without a usable skin the end stays empty.
    if (skin.Id <= 0 || !skin.Prefab) return;
    for (int i = 0; i < DiscCount; ++i) {
        GameObject* disc = Instantiate(skin.Prefab, &end, false);
        if (!disc) return;
        // With a spacing of 0.085 the left end's discs sit at x = 0, -0.085 and -0.17.
        disc->GetTransform().SetLocalPosition({direction * DiscSpacing * float(i), 0, 0});
    }
    // Only the barbell camera sees the showcase's layer.
    SetLayer(end, end.GetGameObject().GetLayer());
}

}  // namespace Brawnlane

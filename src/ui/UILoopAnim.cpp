/*
 * Runs up to three endless back-and-forth tweens on one element, each started only when its
 * setting differs from rest. Awake stores the authored position, scale and alpha, OnEnable returns
 * to them and starts the tweens, and OnDisable kills the tweens, which would otherwise never end.
 */
#include "src/ui/UILoopAnim.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Brawnlane {

using namespace Engine;

void UILoopAnim::Reflect(TypeBuilder<UILoopAnim>& t) {
    t.Field("Move", &UILoopAnim::Move)
        .Field("Scale", &UILoopAnim::Scale)
        .Field("Alpha", &UILoopAnim::Alpha)
        .Field("Duration", &UILoopAnim::Duration);
}

void UILoopAnim::Awake() {
    if (const RectTransform* rect = GetComponent<RectTransform>())
        _home = rect->GetAnchoredPosition();
    _homeScale = GetTransform().GetLocalScale();
    if (const Graphic* g = GetComponent<Graphic>()) _homeAlpha = g->GetAlpha();
}

void UILoopAnim::OnEnable() {
    // A zero or negative duration turns the whole animation off and leaves the element as it
    // stands.
    if (Duration <= 0) return;
    RectTransform* rect = GetComponent<RectTransform>();
    if (rect && (Move.x != 0 || Move.y != 0)) {
        // A killed tween leaves the element partway, so without this reset the loop would start
        // from there.
        rect->SetAnchoredPosition(_home);
        Tweens::AnchorPos(*rect, _home + Move, Duration)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
    }
    if (Scale != 1) {
        GetTransform().SetLocalScale(_homeScale);
        Tweens::Scale(GetTransform(), _homeScale * Scale, Duration)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
    }
    Graphic* g = GetComponent<Graphic>();
    if (g && Alpha < 1) {
        g->SetAlpha(_homeAlpha);
        // The target is a share of the authored alpha: 0.8 with Alpha 0.5 fades to 0.4.
        Tweens::Fade(*g, _homeAlpha * Alpha, Duration)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
    }
}

void UILoopAnim::OnDisable() {
    if (RectTransform* rect = GetComponent<RectTransform>()) Tweens::Kill(*rect);
    Tweens::Kill(GetTransform());
    if (Graphic* g = GetComponent<Graphic>()) Tweens::Kill(*g);
}

}  // namespace Brawnlane

// Tweens: the tweens game code starts. Each animates one value of a target from the value it
// has when the tween starts (after its delay) to an end value over a duration, with the
// default ease unless told otherwise, and dies with its target:
//     Tweens::LocalMove(disc, {0, 1, 0}, 0.5f).OnComplete([...] { ... });
//     Tweens::Fade(group, 1, 0.8f).From(0.3f);                 // from 0.3 to 1
//     Tweens::LocalRotate(pointer, {0, 0, -39}, 0.7f).SetLoops(-1, LoopType::Yoyo);
// Rotations take the shortest way to the end angles. Kill, Pause and Play act on every tween
// of one target.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace Engine {

class Transform;
class Graphic;
class Image;
class CanvasGroup;
class RectTransform;

struct PathOptions {
    /// Points are local to the parent instead of world positions.
    bool Local = false;
    /// Turns the object to look along the path as it moves.
    bool LookAlongPath = false;
    Vector3 Up{0, 1, 0};
};

class Tweens {
public:
    /// A tween of any value through a getter and a setter, dying with `target`.
    template <typename T>
    static Tween To(Component& target, std::function<T()> getter,
                    std::function<void(const T&)> setter, const T& end, float duration);
    /// The same without a target object (it lives until it completes or is killed).
    template <typename T>
    static Tween To(Scene& scene, std::function<T()> getter, std::function<void(const T&)> setter,
                    const T& end, float duration);

    // [SECTION] Transforms
    static Tween Move(Transform& t, const Vector3& end, float duration);
    static Tween MoveY(Transform& t, float endY, float duration);
    static Tween LocalMove(Transform& t, const Vector3& end, float duration);
    /// World rotation to Euler angles (degrees), the shortest way.
    static Tween Rotate(Transform& t, const Vector3& endEuler, float duration);
    static Tween LocalRotate(Transform& t, const Vector3& endEuler, float duration);
    /// Turns to look at a world point (the direction taken when the tween starts).
    static Tween LookAt(Transform& t, const Vector3& worldPoint, float duration,
                        const Vector3& up = {0, 1, 0});
    static Tween Scale(Transform& t, const Vector3& end, float duration);
    static Tween Scale(Transform& t, float end, float duration);
    /// Shakes the local scale by `punch` and back: `vibrato` swings of shrinking size, each
    /// swing back past the start by `elasticity` (0..1) of the swing. Ends exactly at the
    /// scale it started from.
    static Tween PunchScale(Transform& t, const Vector3& punch, float duration, int vibrato = 10,
                            float elasticity = 1);
    /// Moves along straight segments from the position at the start through `points`, at an
    /// even speed over the whole path.
    static Tween Path(Transform& t, std::vector<Vector3> points, float duration,
                      const PathOptions& options = {});

    // [SECTION] UI
    static Tween ColorTo(Graphic& g, const Color& end, float duration);
    static Tween Fade(Graphic& g, float alpha, float duration);
    static Tween Fade(CanvasGroup& group, float alpha, float duration);
    static Tween Fill(Image& image, float amount, float duration);
    static Tween AnchorPos(RectTransform& rect, const Vector2& end, float duration);

    // [SECTION] By target
    /// Kills every tween of `target`, completing each first if `complete`; returns how many.
    static int Kill(Component& target, bool complete = false);
    static int Pause(Component& target);
    static int Play(Component& target);

private:
    template <typename T>
    static Tween Make(Scene& scene, const Object* target, std::function<T()> getter,
                      std::function<void(const T&)> setter, const T& end, float duration);
};

template <typename T>
Tween Tweens::Make(Scene& scene, const Object* target, std::function<T()> getter,
                   std::function<void(const T&)> setter, const T& end, float duration) {
    auto tw = TweenPool<ValueTween<T>>::Take();
    tw->Getter = std::move(getter);
    tw->Setter = std::move(setter);
    tw->End = end;
    tw->Duration = duration;
    if (target) tw->Target = target->GetHandle();
    return TweenManager::Of(scene).Add(std::move(tw));
}

template <typename T>
Tween Tweens::To(Component& target, std::function<T()> getter, std::function<void(const T&)> setter,
                 const T& end, float duration) {
    return Make<T>(target.GetScene(), &target, std::move(getter), std::move(setter), end, duration);
}

template <typename T>
Tween Tweens::To(Scene& scene, std::function<T()> getter, std::function<void(const T&)> setter,
                 const T& end, float duration) {
    return Make<T>(scene, nullptr, std::move(getter), std::move(setter), end, duration);
}

}  // namespace Engine

/*
 * Owns a scene's tweens in _tweens and runs them once per tween phase. Add registers a tween and
 * hands out its handle; the phase, Kill and KillAll may run completion callbacks, which can call
 * back into this class. Walks therefore only mark tweens as killed and hold _walking above zero,
 * and Sweep removes the dead ones after the outermost walk.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/Time.h"

namespace Engine {

namespace TweenRegistry {
/// A new id that resolves to `core` until it is unregistered.
std::uint64_t Register(TweenCore* core);
// Frees the id's slot and raises its generation, so remaining handles find nothing; 0 or an id
// already freed is ignored.
void Unregister(std::uint64_t id);
/// Completion callbacks in progress, anywhere: their tweens must stay in place meanwhile.
int& CallbacksRunning();
}  // namespace TweenRegistry

TweenManager::TweenManager() {
    _tweens.reserve(64);
    // Spares of the kinds game code starts most, so that the first tweens of a level (a
    // guide's fade in and out, a disc's flight) reuse rather than allocate.
    constexpr std::size_t kSpares = 32;
    TweenPool<ValueTween<float>>::Reserve(kSpares);
    TweenPool<ValueTween<Vector2>>::Reserve(kSpares);
    TweenPool<ValueTween<Vector3>>::Reserve(kSpares);
    TweenPool<ValueTween<Quaternion>>::Reserve(kSpares);
    TweenPool<ValueTween<Color>>::Reserve(kSpares);
}

TweenManager::~TweenManager() {
    for (auto& t : _tweens) {
        // Must come before Recycle, whose Reset sets Id to 0: the slot would then keep pointing at
        // a pooled tween. No completion callbacks run here.
        TweenRegistry::Unregister(t->Id);
        TweenCore::Recycle(std::move(t));
    }
}

TweenManager& TweenManager::Of(Scene& scene) {
    return scene.GetOrAddSystem<TweenManager>();
}

Tween TweenManager::Add(std::unique_ptr<TweenCore> tween) {
    tween->Id = TweenRegistry::Register(tween.get());
    tween->CreatedFrame = Time::FrameCount();
    tween->DelayLeft = tween->Delay;
    const Tween handle(tween->Id);
    // May reallocate the vector during a walk; the tweens themselves stay put on the heap, so
    // references to them remain valid.
    _tweens.push_back(std::move(tween));
    return handle;
}

template <typename Fn>
int TweenManager::ForTarget(const Object& target, Fn&& fn) {
    const ObjectHandle h = target.GetHandle();
    int count = 0;
    ++_walking;
    // Indexed with the size fixed up front, because fn may run a callback that adds tweens; those
    // are not visited.
    for (std::size_t i = 0, n = _tweens.size(); i < n; ++i) {
        TweenCore& t = *_tweens[i];
        if (t.Killed || t.Target != h) continue;
        fn(t);
        ++count;
    }
    --_walking;
    Sweep();
    return count;
}

int TweenManager::Kill(const Object& target, bool complete) {
    return ForTarget(target, [complete](TweenCore& t) {
        // Complete does nothing on a killed tween, so it goes first; the flag below also removes
        // tweens with auto-kill off.
        if (complete && !t.Completed) t.Complete();
        t.Killed = true;
    });
}

int TweenManager::Pause(const Object& target) {
    return ForTarget(target, [](TweenCore& t) { t.Playing = false; });
}

int TweenManager::Play(const Object& target) {
    return ForTarget(target, [](TweenCore& t) { t.Playing = true; });
}

void TweenManager::KillAll(bool complete) {
    ++_walking;
    // Tweens added by completion callbacks lie beyond n and survive.
    for (std::size_t i = 0, n = _tweens.size(); i < n; ++i) {
        TweenCore& t = *_tweens[i];
        if (t.Killed) continue;
        if (complete && !t.Completed) t.Complete();
        t.Killed = true;
    }
    --_walking;
    Sweep();
}

std::size_t TweenManager::ActiveCount() const {
    return static_cast<std::size_t>(
        std::count_if(_tweens.begin(), _tweens.end(),
                      [](const auto& t) { return !t->Killed && t->TargetAlive(); }));
}

bool TweenManager::IsTweening(const Object& target) const {
    const ObjectHandle h = target.GetHandle();
    // Paused tweens count, and so do completed ones kept by auto-kill off.
    return std::any_of(_tweens.begin(), _tweens.end(),
                       [h](const auto& t) { return !t->Killed && t->Target == h; });
}

void TweenManager::OnTweenPhase() {
    const std::uint64_t frame = Time::FrameCount();
    const double dt = Time::DeltaTime();
    const double unscaledDt = Time::UnscaledCappedDeltaTime();
    ++_walking;
    // Tweens added by callbacks during this walk wait for the next frame.
    for (std::size_t i = 0, n = _tweens.size(); i < n; ++i) {
        TweenCore& t = *_tweens[i];
        // A tween made in frame 10, even before this phase, first advances in frame 11.
        if (t.CreatedFrame == frame) continue;
        t.Advance(t.Unscaled ? unscaledDt : dt);
    }
    --_walking;
    Sweep();
}

void TweenManager::Sweep() {
    // A nested call leaves removal to a later sweep. The callback count spans all managers, since
    // a handle can complete a tween outside any walk.
    if (_walking > 0 || TweenRegistry::CallbacksRunning() > 0) return;
    // Live tweens slide down in order: with index 1 of 4 dead, 2 moves to 1, 3 to 2, and the
    // vector shrinks to 3.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        std::unique_ptr<TweenCore>& t = _tweens[i];
        if (!t->Killed && t->TargetAlive()) {
            if (kept != i) _tweens[kept] = std::move(t);
            ++kept;
            continue;
        }
        TweenRegistry::Unregister(t->Id);
        TweenCore::Recycle(std::move(t));
    }
    _tweens.resize(kept);
}

}  // namespace Engine

// TweenCore: one running tween as the tween manager keeps it: timing (delay, duration, loops),
// playback state, its target and its completion callback. Subclasses read the start value
// when the tween first starts (after its delay) and write the value for an eased fraction.
// Game code holds tweens through the Tween handle, never through this class. Finished tweens
// go back to a pool of their kind (TweenPool) and are reused, so that starting a tween in a
// running level allocates nothing once the pools have grown to the level's needs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace Engine {

enum class LoopType {
    Restart,  ///< every loop runs from the start value to the end value
    Yoyo,     ///< every other loop runs backwards
};

class TweenCore {
public:
    virtual ~TweenCore() = default;

    // Settings (written by the Tween handle before the tween starts).
    float Duration = 0;
    float Delay = 0;
    Ease EaseType = kDefaultEase;
    int Loops = 1;  ///< -1: endless
    LoopType Loop = LoopType::Restart;
    bool AutoKill = true;
    /// Advances on real time, unaffected by the time scale.
    bool Unscaled = false;
    std::function<void()> OnComplete;
    /// The object the tween animates; the tween dies with it. Empty: no target.
    ObjectHandle Target;

    // State.
    std::uint64_t Id = 0;
    std::uint64_t CreatedFrame = 0;
    bool Playing = true;
    bool Started = false;
    bool Completed = false;
    bool Killed = false;
    double DelayLeft = 0;
    double Elapsed = 0;  ///< seconds played after the delay, over all loops

    /// False once a target was set and has been destroyed.
    bool TargetAlive() const { return !Target || ObjectRegistry::Resolve(Target) != nullptr; }
    /// Advances by `dt` seconds; completes (and calls back) when the last loop ends.
    void Advance(double dt);
    /// Jumps to the end of the last loop (the end of the first one when endless), calls back.
    void Complete();
    /// Back to the start value and the beginning of the delay (if `includeDelay`), playing.
    void Restart(bool includeDelay);
    /// Loops finished so far.
    int CompletedLoops() const;

    /// Back to the settings and state of a new tween, dropping what the callbacks hold but
    /// keeping buffers for the next use. Subclasses clear their own fields and call this.
    virtual void Reset();

    /// Hands a tween that is done with back to its pool, or deletes it if it came from none.
    static void Recycle(std::unique_ptr<TweenCore> tween);

protected:
    /// Reads the start value from the target (when the tween starts, after its delay).
    virtual void Capture() = 0;
    /// Writes the value at eased fraction `e` (0 start, 1 end; may leave 0..1 for back eases).
    virtual void Apply(float e) = 0;

private:
    template <typename T>
    friend class TweenPool;
    friend class Tween;
    void ApplyAt(double elapsed);
    void Finish();
    /// Where Recycle returns this tween (set by the pool that made it).
    void (*_giveBack)(std::unique_ptr<TweenCore>) = nullptr;
    /// Times the handle set the callback: one set during the callback replaces it.
    std::uint32_t _callbackSets = 0;
};

/// Spare tweens of one concrete kind. Take reuses one (reset) or makes one; Recycle gives it
/// back. Main thread only, like the scenes that run tweens.
template <typename T>
class TweenPool {
public:
    static std::unique_ptr<T> Take() {
        auto& spare = Spare();
        std::unique_ptr<T> t;
        if (spare.empty()) {
            t = std::make_unique<T>();
        } else {
            t = std::move(spare.back());
            spare.pop_back();
        }
        t->_giveBack = &GiveBack;
        return t;
    }
    /// Makes spare tweens until `count` wait for reuse (at load, not in a running level).
    static void Reserve(std::size_t count) {
        auto& spare = Spare();
        if (spare.capacity() < count) spare.reserve(count);
        while (spare.size() < count)
            spare.push_back(std::make_unique<T>());
    }
    /// Spare tweens waiting for reuse.
    static std::size_t SpareCount() { return Spare().size(); }

private:
    static std::vector<std::unique_ptr<T>>& Spare() {
        static std::vector<std::unique_ptr<T>> spare = [] {
            std::vector<std::unique_ptr<T>> v;
            v.reserve(128);
            return v;
        }();
        return spare;
    }
    static void GiveBack(std::unique_ptr<TweenCore> tween) {
        tween->Reset();
        Spare().emplace_back(static_cast<T*>(tween.release()));
    }
};

/// Interpolation of tweened values, exact at both ends.
namespace TweenMath {
inline float Lerp(float a, float b, float t) {
    return (1 - t) * a + t * b;
}
inline Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return (1 - t) * a + t * b;
}
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return (1 - t) * a + t * b;
}
inline Color Lerp(const Color& a, const Color& b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
inline Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    if (t == 0) return a;
    if (t == 1) return b;
    return Math::Slerp(a, b, t);
}
}  // namespace TweenMath

/// A tween of one value reached through a getter and a setter.
template <typename T>
class ValueTween : public TweenCore {
public:
    std::function<T()> Getter;
    std::function<void(const T&)> Setter;
    T Start{};
    T End{};

    /// Starts from `value` instead of the value found when the tween starts; applied at once.
    void SetFrom(const T& value) {
        Start = value;
        _hasFrom = true;
        if (TargetAlive()) Setter(value);
    }

    void Reset() override {
        TweenCore::Reset();
        Getter = nullptr;
        Setter = nullptr;
        Start = T{};
        End = T{};
        _hasFrom = false;
    }

protected:
    void Capture() override {
        if (!_hasFrom) Start = Getter();
    }
    void Apply(float e) override { Setter(TweenMath::Lerp(Start, End, e)); }

private:
    bool _hasFrom = false;
};

}  // namespace Engine

// Tween: the handle game code keeps to a running tween. It reads as inactive once the tween
// was killed (by hand, on completion when auto-kill is on, or because its target object was
// destroyed); every operation on an inactive handle does nothing. Settings are chained:
//     Tween t = Tweens::Fade(group, 1, 0.1f).SetDelay(3).OnComplete([&] { ... });
// Settings take effect when the tween starts, so they belong right after its creation.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Log.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"

namespace Engine {

class Tween {
public:
    Tween() = default;

    /// The tween exists: not killed, its target alive.
    bool IsActive() const { return Core() != nullptr; }
    explicit operator bool() const { return IsActive(); }
    /// Active, not paused and not complete.
    bool IsPlaying() const;
    /// Active and finished (kept because auto-kill is off).
    bool IsComplete() const;

    /// Seconds before the first loop starts; Restart replays it.
    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    /// `loops` runs of the tween (-1: endless), each restarting or reversing the previous.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// On (the default): killed when complete. Off: kept, so it can be restarted.
    Tween& SetAutoKill(bool autoKill);
    /// On: advances on real time, so it plays on while the time scale stops the game.
    Tween& SetUnscaled(bool unscaled);
    /// Called once each time the tween completes.
    Tween& OnComplete(std::function<void()> callback);
    /// Starts from `value` (applied at once) instead of the value found when it starts.
    template <typename T>
    Tween& From(const T& value);

    void Pause();
    void Play();
    /// Rewinds to the start value and plays again, with the delay unless `includeDelay` is off.
    void Restart(bool includeDelay = true);
    /// Jumps to the end and completes (calls back; killed if auto-kill is on).
    void Complete();
    /// Removes the tween; with `complete` it first jumps to the end and calls back.
    void Kill(bool complete = false);

    float GetDuration() const;
    /// Seconds played after the delay, over all loops.
    float GetElapsed() const;
    int GetCompletedLoops() const;

    /// 0 for a handle that was never given a tween (it stays non-zero after the tween dies).
    std::uint64_t GetId() const { return _id; }
    bool operator==(const Tween& other) const { return _id == other._id; }

    /// The live tween of an id (the manager's side).
    static TweenCore* Find(std::uint64_t id);

private:
    friend class TweenManager;
    explicit Tween(std::uint64_t id) : _id(id) {}
    TweenCore* Core() const;
    std::uint64_t _id = 0;
};

template <typename T>
Tween& Tween::From(const T& value) {
    if (TweenCore* core = Core()) {
        if (auto* vt = dynamic_cast<ValueTween<T>*>(core))
            vt->SetFrom(value);
        else
            Log::Error("Tween::From: the start value's type does not match the tween's value");
    }
    return *this;
}

}  // namespace Engine

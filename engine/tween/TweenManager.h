// TweenManager: the scene system that owns a scene's tweens and advances them in the frame's
// tween phase (after the timers, before the animators) by the frame's game time. A tween made
// during a frame starts advancing in the next frame, as timers do. Tweens may be created,
// killed and restarted from completion callbacks.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"

namespace Engine {

class TweenManager : public SceneSystem {
public:
    TweenManager();
    ~TweenManager() override;

    /// The scene's tween manager, created on first use.
    static TweenManager& Of(Scene& scene);

    /// Takes a new tween and returns its handle.
    Tween Add(std::unique_ptr<TweenCore> tween);

    /// Kills every tween whose target is `target` (completing them first if `complete`);
    /// returns how many.
    int Kill(const Object& target, bool complete = false);
    int Pause(const Object& target);
    int Play(const Object& target);
    /// Kills every tween of the scene.
    void KillAll(bool complete = false);
    /// Tweens alive (not killed, target alive).
    std::size_t ActiveCount() const;
    /// Whether some live tween animates `target`.
    bool IsTweening(const Object& target) const;

    void OnTweenPhase() override;

private:
    template <typename Fn>
    int ForTarget(const Object& target, Fn&& fn);
    void Sweep();

    std::vector<std::unique_ptr<TweenCore>> _tweens;
    int _walking = 0;
};

}  // namespace Engine

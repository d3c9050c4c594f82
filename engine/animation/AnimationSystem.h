// AnimationSystem: the scene system that advances the scene's enabled animators in the frame's
// animation phase (after the tweens, before LateUpdate), each by the frame's game time. An
// animator disabled or destroyed in the middle of the phase is skipped.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace Engine {

class Animator;

class AnimationSystem : public SceneSystem {
public:
    /// The scene's animation system, created on first use.
    static AnimationSystem& Of(Scene& scene);

    void Add(Animator& animator);
    void Remove(Animator& animator);
    std::size_t GetAnimatorCount() const { return _animators.size(); }

    void OnAnimationPhase() override;

private:
    std::vector<Ref<Animator>> _animators;
    std::vector<Ref<Animator>> _walk;
};

}  // namespace Engine

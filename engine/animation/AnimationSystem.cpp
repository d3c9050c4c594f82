/*
 * Keeps a list of references to animators without duplicates and advances those that are active.
 * Each pass walks a copy, so Add and Remove can change the list meanwhile; an animator added
 * during the pass first advances in the next one.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"

namespace Engine {

AnimationSystem& AnimationSystem::Of(Scene& scene) {
    return scene.GetOrAddSystem<AnimationSystem>();
}

void AnimationSystem::Add(Animator& animator) {
    const Ref<Animator> ref(animator);
    if (std::find(_animators.begin(), _animators.end(), ref) == _animators.end())
        _animators.push_back(ref);
}

void AnimationSystem::Remove(Animator& animator) {
    const Ref<Animator> ref(animator);
    std::erase(_animators, ref);
}

void AnimationSystem::OnAnimationPhase() {
    // Animators may enable, disable or destroy others (and themselves) from their behaviours.
    _walk = _animators;
    const float dt = Time::DeltaTime();
    for (const Ref<Animator>& ref : _walk)
        if (Animator* a = ref.Get(); a && a->IsActiveAndEnabled()) a->Advance(dt);
    // Drops destroyed animators only after the walk.
    std::erase_if(_animators, [](const Ref<Animator>& r) { return !r; });
}

}  // namespace Engine

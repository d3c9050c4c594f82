// BackRunAnimMachine: on a one-off animation played while running (the roll through a brick
// wall), returns the animation to the run once 95 % of the clip has played.
#pragma once

#include "engine/animation/StateMachineBehaviour.h"

namespace Brawnlane {

class BackRunAnimMachine final : public Engine::StateMachineBehaviour {
public:
    void OnStateUpdate(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) override;
};

}  // namespace Brawnlane

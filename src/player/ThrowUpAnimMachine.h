// ThrowUpAnimMachine: on the throw animation at the dash's start, plays the throw sound once per
// visit of the state, when 40 % of the clip has played.
#pragma once

#include "engine/animation/StateMachineBehaviour.h"

namespace Brawnlane {

class ThrowUpAnimMachine final : public Engine::StateMachineBehaviour {
public:
    void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) override;
    void OnStateUpdate(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) override;

private:
    bool _isPlay = false;
};

}  // namespace Brawnlane

// BackNormalMachine: on an animation state that ends a special run (the dash end), brings the
// runner back to running once 95 % of the clip has played.
#pragma once

#include "engine/animation/StateMachineBehaviour.h"

namespace Brawnlane {

class BackNormalMachine final : public Engine::StateMachineBehaviour {
public:
    void OnStateUpdate(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) override;
};

}  // namespace Brawnlane

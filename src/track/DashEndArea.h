// DashEndArea: the end of a dash through a crowd: the runner slows into DashEnd and the
// knocked-off people are told to drop their diamonds.
#pragma once

#include "engine/core/Component.h"

namespace Brawnlane {

class DashEndArea : public Engine::Component {
public:
    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace Brawnlane

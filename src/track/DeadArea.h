// DeadArea: a volume that kills the runner entering it (gaps, drops, the open edges of a
// bridge), as a ragdoll with the DeadArea failure reason.
#pragma once

#include "engine/core/Component.h"

namespace Brawnlane {

class DeadArea : public Engine::Component {
public:
    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace Brawnlane

/*
 * Fails the run of a runner entering the trigger; one already in Die is filtered out, so its
 * ragdoll is not killed again.
 */
#include "src/track/DeadArea.h"

#include "engine/physics/Collider.h"
#include "src/player/PlayerController.h"
#include "src/track/AreaRunner.h"

namespace Brawnlane {

void DeadArea::OnTriggerEnter(Engine::Collider& other) {
    if (PlayerController* runner = AreaRunner::Live(other.GetGameObject()))
        runner->PlayerDead(true, EnumFailureReasons::DeadArea);
}

}  // namespace Brawnlane

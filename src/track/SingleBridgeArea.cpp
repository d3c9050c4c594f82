/*
 * Contact asks for the balancing state directly, while the exit names the state to leave, not the
 * one to enter. Objects that AreaRunner::Live rejects change nothing either way.
 */
#include "src/track/SingleBridgeArea.h"

#include "engine/physics/Collision.h"
#include "src/player/PlayerController.h"
#include "src/track/AreaRunner.h"

namespace Brawnlane {

void SingleBridgeArea::OnCollisionEnter(const Engine::Collision& collision) {
    if (PlayerController* runner = AreaRunner::Live(collision.GetGameObject()))
        runner->UpdatePlayerState(PlayerState::SinglePlankBridge);
}

void SingleBridgeArea::OnCollisionExit(const Engine::Collision& collision) {
    if (PlayerController* runner = AreaRunner::Live(collision.GetGameObject()))
        runner->ExitSpecialAreaState(PlayerState::SinglePlankBridge);
}

}  // namespace Brawnlane

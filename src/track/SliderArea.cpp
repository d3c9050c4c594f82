/*
 * Requests a player state on entry and another on exit for objects AreaRunner::Live accepts. The
 * area itself stores nothing, so each event is handled on its own.
 */
#include "src/track/SliderArea.h"

#include "engine/physics/Collider.h"
#include "src/player/PlayerController.h"
#include "src/track/AreaRunner.h"

namespace Brawnlane {

void SliderArea::OnTriggerEnter(Engine::Collider& other) {
    if (PlayerController* runner = AreaRunner::Live(other.GetGameObject()))
        runner->UpdatePlayerState(PlayerState::Slider);
}

void SliderArea::OnTriggerExit(Engine::Collider& other) {
    if (PlayerController* runner = AreaRunner::Live(other.GetGameObject()))
        runner->UpdatePlayerState(PlayerState::Normal);
}

}  // namespace Brawnlane

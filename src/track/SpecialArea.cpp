/*
 * Enter and stay share one path, so a runner whose state changed during contact is asked to
 * balance again at the next stay event.
 */
#include "src/track/SpecialArea.h"

#include "engine/physics/Collision.h"
#include "src/player/PlayerController.h"
#include "src/track/AreaRunner.h"

namespace Brawnlane {

void SpecialArea::Assert(const Engine::Collision& collision) {
    if (AreaType != EnumAreaType::SinglePlankBridge) return;
    if (PlayerController* runner = AreaRunner::Live(collision.GetGameObject()))
        runner->UpdatePlayerState(PlayerState::SinglePlankBridge);
}

void SpecialArea::OnCollisionEnter(const Engine::Collision& collision) {
    Assert(collision);
}

void SpecialArea::OnCollisionStay(const Engine::Collision& collision) {
    Assert(collision);
}

void SpecialArea::OnCollisionExit(const Engine::Collision& collision) {
    // The same test as in Assert, so an area of another type does not end the balancing that a
    // plank has asked for.
    if (AreaType != EnumAreaType::SinglePlankBridge) return;
    if (PlayerController* runner = AreaRunner::Live(collision.GetGameObject()))
        runner->ExitSpecialAreaState(PlayerState::SinglePlankBridge);
}

}  // namespace Brawnlane

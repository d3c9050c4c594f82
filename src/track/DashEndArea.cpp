/*
 * Ends the dash of a live runner entering the trigger.
 */
#include "src/track/DashEndArea.h"

#include "engine/physics/Collider.h"
#include "src/core/CommEnum.h"
#include "src/core/EventUtil.h"
#include "src/player/PlayerController.h"
#include "src/track/AreaRunner.h"

namespace Brawnlane {

void DashEndArea::OnTriggerEnter(Engine::Collider& other) {
    PlayerController* runner = AreaRunner::Live(other.GetGameObject());
    if (!runner) return;
    runner->UpdatePlayerState(PlayerState::DashEnd);
    // Sent after the state update, so listeners that look at the runner find the change already
    // requested.
    EventUtil::SendMessage(EventEnum::DashEnd);
}

}  // namespace Brawnlane

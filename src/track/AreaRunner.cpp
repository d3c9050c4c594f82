/*
 * Narrows a touched object down to the runner in steps: Find tests the tag and climbs the parents,
 * and Live adds the level and state checks to its result.
 */
#include "src/track/AreaRunner.h"

#include "src/core/GameTag.h"
#include "src/game/GameManager.h"
#include "src/game/LevelController.h"
#include "src/player/PlayerController.h"

namespace Brawnlane {

using namespace Engine;

PlayerController* AreaRunner::Find(const GameObject& other) {
    // The tag is read from the touched object alone, so an untagged child of the runner gives null
    // even though its parent would match.
    if (!other.CompareTag(GameTag::Player)) return nullptr;
    for (const Transform* t = &other.GetTransform(); t; t = t->GetParent())
        if (PlayerController* runner = t->GetGameObject().GetComponent<PlayerController>())
            return runner;
    return nullptr;
}

PlayerController* AreaRunner::Live(const GameObject& other) {
    PlayerController* runner = Find(other);
    if (!runner || !HasLevel() || runner->GetPlayerState() == PlayerState::Die) return nullptr;
    return runner;
}

bool AreaRunner::HasLevel() {
    const GameManager* gm = GameManager::Existing();
    return gm && gm->CurLevelCtrl;
}

}  // namespace Brawnlane

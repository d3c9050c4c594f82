/*
 * Finds the runner by searching upwards from the touching object, but only while a game manager
 * with a current level controller exists; the collider overload forwards its object to the same
 * search.
 */
#include "src/track/TrackRunner.h"

#include "engine/physics/Collider.h"
#include "src/game/GameManager.h"
#include "src/game/LevelController.h"
#include "src/player/PlayerController.h"

namespace Brawnlane {

PlayerController* TrackRunner(const Engine::GameObject& other) {
    const GameManager* game = GameManager::Existing();
    if (!game || !game->CurLevelCtrl) return nullptr;
    return other.GetComponentInParent<PlayerController>();
}

PlayerController* TrackRunner(const Engine::Collider& other) {
    return TrackRunner(other.GetGameObject());
}

}  // namespace Brawnlane

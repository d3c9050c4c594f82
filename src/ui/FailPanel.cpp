#include "src/ui/FailPanel.h"

#include "src/game/GameManager.h"

namespace Brawnlane {

void FailPanel::ReloadLevel() {
    if (GameManager* game = GameManager::Instance()) game->LoadLevelScene();
    Hide();
}

}  // namespace Brawnlane

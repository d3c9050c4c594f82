#include "src/ui/GetNewItemPanel.h"

#include "src/game/GameManager.h"

namespace Brawnlane {

void GetNewItemPanel::LoadNextLevel() {
    Hide();
    if (GameManager* game = GameManager::Instance()) game->LoadLevelScene();
}

}  // namespace Brawnlane

/*
 * Plays the unlock sound when shown and sends both answers to the next level.
 */
#include "src/ui/GetNewItemPanel.h"

#include "src/data/DataManager.h"
#include "src/feedback/AudioManager.h"
#include "src/game/GameManager.h"

namespace Brawnlane {

void GetNewItemPanel::OnEnable() {
    UIItemBase::OnEnable();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayUnlockAudio();
}

void GetNewItemPanel::LoadNextLevel() {
    Hide();
    if (GameManager* game = GameManager::Instance()) game->LoadLevelScene();
}

void GetNewItemPanel::NotNowBtn() {
    // Goes back to the last skin before the level load is started, so the load follows the final
    // choice.
    if (DataManager* data = DataManager::Instance()) data->SelectLastSkin();
    LoadNextLevel();
}

}  // namespace Brawnlane

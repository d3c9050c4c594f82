#include "src/ui/WinPanel.h"

#include <string>

#include "src/core/CommTools.h"
#include "src/game/GameManager.h"

namespace Brawnlane {

using namespace Engine;

void WinPanel::Reflect(TypeBuilder<WinPanel>& t) {
    t.Field("LevelText", &WinPanel::LevelText).Field("BaseAwardText", &WinPanel::BaseAwardText);
}

void WinPanel::Show() {
    UIItemBase::Show();
    GameManager* game = GameManager::Instance();
    if (!game) return;
    if (BaseAwardText) BaseAwardText->SetText(std::to_string(game->GetLevelFinalGold()));
    if (LevelText)
        LevelText->SetText(
            CommTools::GetLanguage("关卡 {0}", "LEVEL {0}", game->GetCurPlayerLevel()));
}

void WinPanel::LoadNextLevel() {
    if (GameManager* game = GameManager::Instance()) game->LoadLevelScene();
    Hide();
}

}  // namespace Brawnlane

/*
 * Feeds the run's display from two sides: events rewrite the level text and the title bar, while
 * the fixed step moves the title after the runner. The listeners live from OnEnable to OnDisable,
 * so a hidden panel hears no changes. The level text is therefore reread on enabling, whereas the
 * title keeps its last state until the next event.
 */
#include "src/ui/GamePanel.h"

#include "src/core/CommEnum.h"
#include "src/core/CommTools.h"
#include "src/core/EventUtil.h"
#include "src/data/DataManager.h"
#include "src/game/GameManager.h"
#include "src/game/PauseManager.h"
#include "src/player/PlayerController.h"
#include "src/ui/UIManager.h"

namespace Brawnlane {

using namespace Engine;

void GamePanel::Reflect(TypeBuilder<GamePanel>& t) {
    t.Field("TitelRect", &GamePanel::TitelRect)
        .Field("LevelText", &GamePanel::LevelText)
        .Field("TitelImg", &GamePanel::TitelImg)
        .Field("TitelText", &GamePanel::TitelText);
}

void GamePanel::Start() {
    UIItemBase::Start();
    UpdateLevelText();
}

void GamePanel::OnEnable() {
    UIItemBase::OnEnable();
    EventUtil::AddListener(EventUIEnum::UpdateTitleState, this, &GamePanel::UpdateTitleState);
    EventUtil::AddListener(EventUIEnum::UpdateLevelText, this, &GamePanel::UpdateLevelText);
    UpdateLevelText();
}

void GamePanel::OnDisable() {
    UIItemBase::OnDisable();
    EventUtil::RemoveListener(EventUIEnum::UpdateTitleState, this, &GamePanel::UpdateTitleState);
    EventUtil::RemoveListener(EventUIEnum::UpdateLevelText, this, &GamePanel::UpdateLevelText);
}

void GamePanel::FixedUpdate() {
    const GameManager* game = GameManager::Instance();
    const PlayerController* player = game ? game->PlayerCtrl.Get() : nullptr;
    RectTransform* title = TitelRect.Get();
    if (!player || !title) return;
    const Transform* head = player->HeadPosTrans.Get();
    // A player without a head point is followed by its own transform instead.
    UIManager::UIFollowTransform(head ? *head : player->GetTransform(), *title, {0, 25});
}

void GamePanel::UpdateLevelText() {
    const PlayerDataEntity* record = DataManager::GetPlayerData();
    if (!record || !LevelText) return;
    // The saved level counts from zero, so a Level of 0 reads as LEVEL 1.
    LevelText->SetText(CommTools::GetLanguage("关卡 {0}", "LEVEL {0}", record->Level + 1));
}

void GamePanel::UpdateTitleState(const std::any& param) {
    // The pointer form of any_cast gives null for a payload of another type, such as an int,
    // instead of throwing.
    const float* value = std::any_cast<float>(&param);
    const DataManager* data = DataManager::Instance();
    const GameDataConfig* cfg = data ? data->GameDataCfg.get() : nullptr;
    if (!value || !cfg) return;
    const auto& rows = cfg->MuscleStatusStructs;
    // Walking from the last row, the first one whose minimum is not above the value wins, which
    // needs rows sorted by rising MinValue. With minima 0, 0.3 and 0.6, a value of 0.45 passes
    // over 0.6 and takes 0.3. A value below the lowest minimum leaves the title as it was.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (it->MinValue > *value) continue;
        if (TitelText)
            TitelText->SetText(it->EnglishName.empty() || CommTools::IsSimplifiedChinese()
                                   ? it->Name
                                   : it->EnglishName);
        if (TitelImg) {
            TitelImg->SetColor(it->Color);
            TitelImg->SetFillAmount(*value);
        }
        return;
    }
}

void GamePanel::BtnEvent_Pause() {
    if (PauseManager* pause = PauseManager::Instance()) pause->Pause();
}

}  // namespace Brawnlane

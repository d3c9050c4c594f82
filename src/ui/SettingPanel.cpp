/*
 * Carries the saved sound and vibration choices to the toggles and the player's changes back.
 * Awake reads the record once; from then on each handler reads its toggle and hands the value to
 * DataManager, so the toggle must hold its new value before the handler runs.
 */
#include "src/ui/SettingPanel.h"

#include "src/data/DataManager.h"
#include "src/game/GameManager.h"

namespace Brawnlane {

using namespace Engine;

void SettingPanel::Reflect(TypeBuilder<SettingPanel>& t) {
    t.Field("SoundToggle", &SettingPanel::SoundToggle)
        .Field("VibrationToggle", &SettingPanel::VibrationToggle)
        .Field("FeedbackBtn", &SettingPanel::FeedbackBtn)
        .Field("MoreGameBtn", &SettingPanel::MoreGameBtn);
}

void SettingPanel::Awake() {
    UIItemBase::Awake();
    const PlayerDataEntity* record = DataManager::GetPlayerData();
    // Without a record the toggles keep the state of the template.
    if (!record) return;
    // Showing the saved choice is not a change: nothing is saved and nothing buzzes.
    if (Toggle* sound = SoundToggle.Get()) sound->SetIsOn(record->IsAudio, false);
    if (Toggle* vibration = VibrationToggle.Get()) vibration->SetIsOn(record->IsVibration, false);
}

void SettingPanel::OpenOrCloseAudio() {
    DataManager* data = DataManager::Instance();
    if (!data || !SoundToggle) return;
    data->OpenOrCloseAudio(SoundToggle->IsOn());
}

void SettingPanel::OpenOrCloseVibration() {
    DataManager* data = DataManager::Instance();
    if (!data || !VibrationToggle) return;
    const bool on = VibrationToggle->IsOn();
    data->OpenOrCloseVibration(on);
    // The buzz comes after the choice is handed over, so it runs with vibration already switched
    // on.
    if (GameManager* game = GameManager::Instance(); on && game) game->Vibration(kVibrationOnMs);
}

}  // namespace Brawnlane

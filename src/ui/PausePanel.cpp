#include "src/ui/PausePanel.h"

#include <string>

#include "src/core/CommTools.h"
#include "src/data/ComfortSettings.h"
#include "src/game/ComfortManager.h"
#include "src/game/PauseManager.h"

namespace Brawnlane {

using namespace Engine;

void PausePanel::Reflect(TypeBuilder<PausePanel>& t) {
    t.Field("MenuBox", &PausePanel::MenuBox)
        .Field("SettingsBox", &PausePanel::SettingsBox)
        .Field("CountdownText", &PausePanel::CountdownText)
        .Field("ReducedMotionText", &PausePanel::ReducedMotionText)
        .Field("BatteryText", &PausePanel::BatteryText);
}

void PausePanel::ShowPage(bool menu, bool settings, bool countdown) {
    if (!GetGameObject().IsActiveSelf()) Show();
    if (GameObject* o = MenuBox.Get()) o->SetActive(menu);
    if (GameObject* o = SettingsBox.Get()) o->SetActive(settings);
    if (Text* t = CountdownText.Get()) t->GetGameObject().SetActive(countdown);
}

void PausePanel::ShowMenu() {
    ShowPage(true, false, false);
}

void PausePanel::ShowCountdown(int number) {
    ShowPage(false, false, true);
    if (Text* t = CountdownText.Get()) {
        const std::string text = std::to_string(number);
        if (t->GetText() != text) t->SetText(text);
    }
}

bool PausePanel::IsSettingsOpen() const {
    const GameObject* o = SettingsBox.Get();
    return o && o->IsActiveSelf() && GetGameObject().IsActiveSelf();
}

bool PausePanel::CloseSettings() {
    if (!IsSettingsOpen()) return false;
    ShowMenu();
    return true;
}

void PausePanel::BtnEvent_Resume() {
    if (PauseManager* pause = PauseManager::Instance()) pause->Resume();
}

void PausePanel::BtnEvent_Restart() {
    if (PauseManager* pause = PauseManager::Instance()) pause->Restart();
}

void PausePanel::BtnEvent_Settings() {
    ShowPage(false, true, false);
    UpdateSwitchTexts();
}

void PausePanel::BtnEvent_CloseSettings() {
    CloseSettings();
}

void PausePanel::BtnEvent_ReducedMotion() {
    ComfortSettings::SetReducedMotion(!ComfortSettings::IsReducedMotion());
    UpdateSwitchTexts();
}

void PausePanel::BtnEvent_BatteryMode() {
    ComfortSettings::SetBatteryMode(!ComfortSettings::IsBatteryMode());
    ComfortManager::ApplyFrameRate();
    UpdateSwitchTexts();
}

void PausePanel::UpdateSwitchTexts() {
    const bool reduced = ComfortSettings::IsReducedMotion();
    const bool battery = ComfortSettings::IsBatteryMode();
    if (Text* t = ReducedMotionText.Get())
        t->SetText(reduced ? CommTools::GetLanguage("减少动态：开", "REDUCED MOTION: ON")
                           : CommTools::GetLanguage("减少动态：关", "REDUCED MOTION: OFF"));
    if (Text* t = BatteryText.Get())
        t->SetText(battery ? CommTools::GetLanguage("省电模式：开", "BATTERY SAVER: ON")
                           : CommTools::GetLanguage("省电模式：关", "BATTERY SAVER: OFF"));
}

}  // namespace Brawnlane

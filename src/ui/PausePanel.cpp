/*
 * Switches one panel between two pages, the menu and the count, and passes its buttons on to the
 * PauseManager. The settings screen belongs to UIManager and is looked up at each use; the count
 * and hiding both close it first.
 */
#include "src/ui/PausePanel.h"

#include <string>

#include "src/game/PauseManager.h"
#include "src/ui/SettingPanel.h"
#include "src/ui/UIManager.h"

namespace Brawnlane {

using namespace Engine;

void PausePanel::Reflect(TypeBuilder<PausePanel>& t) {
    t.Field("MenuBox", &PausePanel::MenuBox).Field("CountdownText", &PausePanel::CountdownText);
}

namespace {

SettingPanel* Settings() {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->SettingPanel.Get() : nullptr;
}

}  // namespace

void PausePanel::ShowPage(bool menu, bool countdown) {
    // Show is skipped on an active panel, so going from the menu to the count does not run it
    // again.
    if (!GetGameObject().IsActiveSelf()) Show();
    if (GameObject* o = MenuBox.Get()) o->SetActive(menu);
    if (Text* t = CountdownText.Get()) t->GetGameObject().SetActive(countdown);
}

void PausePanel::ShowMenu() {
    ShowPage(true, false);
}

void PausePanel::ShowCountdown(int number) {
    // The count runs over the level, nothing else over it.
    CloseSettings();
    ShowPage(false, true);
    if (Text* t = CountdownText.Get()) {
        const std::string text = std::to_string(number);
        // A repeated number writes nothing, so the count may be passed in far more often than it
        // changes.
        if (t->GetText() != text) t->SetText(text);
    }
}

void PausePanel::Hide() {
    // Settings are a separate panel and would stay open after the menu under them is gone.
    CloseSettings();
    UIItemBase::Hide();
}

bool PausePanel::IsSettingsOpen() const {
    const SettingPanel* settings = Settings();
    return settings && settings->GetGameObject().IsActiveSelf();
}

bool PausePanel::CloseSettings() {
    if (!IsSettingsOpen()) return false;
    // IsSettingsOpen has just found the panel, so this lookup is not null.
    Settings()->Hide();
    return true;
}

void PausePanel::BtnEvent_Resume() {
    if (PauseManager* pause = PauseManager::Instance()) pause->Resume();
}

void PausePanel::BtnEvent_Restart() {
    if (PauseManager* pause = PauseManager::Instance()) pause->Restart();
}

void PausePanel::BtnEvent_Settings() {
    if (SettingPanel* settings = Settings()) settings->Show();
}

}  // namespace Brawnlane

// PausePanel: the panel over a paused level. Its menu resumes, restarts the level or opens the
// settings panel over it (sound, vibration, reduced motion, battery saver); while the level
// counts back in it shows only the big 3, 2, 1. PauseManager decides when it shows.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "src/ui/UIItemBase.h"

namespace Brawnlane {

class PausePanel : public UIItemBase {
public:
    /// The menu (title and the three buttons).
    Engine::Ref<Engine::GameObject> MenuBox;
    /// The count after resuming.
    Engine::Ref<Engine::Text> CountdownText;

    /// Shows the menu.
    void ShowMenu();
    /// Shows the count at `number`.
    void ShowCountdown(int number);
    /// Closes the settings panel opened from here; false when it was not open.
    bool CloseSettings();
    bool IsSettingsOpen() const;
    void Hide() override;

    void BtnEvent_Resume();
    void BtnEvent_Restart();
    void BtnEvent_Settings();

    static void Reflect(Engine::TypeBuilder<PausePanel>& t);

private:
    void ShowPage(bool menu, bool countdown);
};

}  // namespace Brawnlane

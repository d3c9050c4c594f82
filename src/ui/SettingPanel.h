// SettingPanel: the settings screen, sound and vibration switched on and off, both saved. The
// switches show the saved choices when the panel is first opened, without that counting as a
// change; after that only the player moves them. Switching vibration on gives a short buzz so
// that the player feels what was chosen.
//
// Each setting is one row of the panel's list (an icon, its name and a toggle whose change
// calls a handler of this panel), so a further setting is a row in the template, a toggle
// field here and its handler.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "src/ui/UIItemBase.h"

namespace Brawnlane {

class SettingPanel : public UIItemBase {
public:
    Engine::Ref<Engine::Toggle> SoundToggle;
    Engine::Ref<Engine::Toggle> VibrationToggle;
    /// Kept in the template but inactive: the store has no page for them here.
    Engine::Ref<Engine::Button> FeedbackBtn;
    Engine::Ref<Engine::Button> MoreGameBtn;

    /// Milliseconds of the buzz when vibration is switched on.
    static constexpr int kVibrationOnMs = 20;

    /// Handler of the sound toggle: saves its value and applies it to the sounds.
    void OpenOrCloseAudio();
    /// Handler of the vibration toggle: saves its value; switched on, it buzzes once.
    void OpenOrCloseVibration();

    void Awake() override;

    static void Reflect(Engine::TypeBuilder<SettingPanel>& t);
};

}  // namespace Brawnlane

// DebugPanel: the development shortcuts, opened from the debug tools' button in a debug run:
// jump to a level, add or clear gold, reset the upgrades, unlock or clear disc skins, send a
// test analytics event, ask for a test video and switch how the local ad service answers. It
// hides itself at start and after every level load.
#pragma once

#include <optional>
#include <string_view>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Ref.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "src/ui/UIItemBase.h"

namespace Brawnlane {

class DebugPanel : public UIItemBase {
public:
    /// The level number to jump to (0 is the first level).
    Engine::Ref<Engine::InputField> LevelInput;
    /// The label of the ad mode button, "Ad mode: ok" (optional).
    Engine::Ref<Engine::Text> AdModeText;

    /// Highest level number LoadLevel accepts.
    static constexpr int kMaxLevelInput = 99999;
    /// The level number in `text`: a whole number from 0 to kMaxLevelInput, nothing otherwise.
    static std::optional<int> ParseLevel(std::string_view text);

    /// Saves the entered level number and loads that level; anything but a number from 0 to
    /// 99999 changes nothing.
    void LoadLevel();
    void AddGold();
    void ClearGold();
    /// Both upgrades back to level 1; the main panel shows it.
    void ClearLevel();
    void UnLockDiscSkin();
    void ClearDiscSkin();
    /// Sends a level-start analytics event for the test level "测试广告".
    void BtnEvent_TestLevelStart();
    /// Asks for a rewarded video whose reward does nothing.
    void BtnEvent_TestVideo();
    /// The local ad service's next answer mode (ok, no-fill, ...).
    void BtnEvent_CycleAdMode();

    void Start() override;
    void OnDestroy() override;

    static void Reflect(Engine::TypeBuilder<DebugPanel>& t);

private:
    void OnLevelLoaded();
    void ShowAdMode();
};

}  // namespace Brawnlane

// The pause panel and the focus ring drawn at 540×960 under the offscreen driver, in Chinese
// and in English, checked by their pixels. Set BRAWNLANE_KEEP_SCREENSHOTS to a folder to keep
// the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/AppBackend.h"
#include "engine/render/PixelImage.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "src/GameBoot.h"
#include "src/core/CommEnum.h"
#include "src/core/EventUtil.h"
#include "src/data/ComfortSettings.h"
#include "src/game/GameManager.h"
#include "src/game/PauseManager.h"
#include "src/ui/PausePanel.h"
#include "src/ui/UIFocus.h"
#include "src/ui/UIManager.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/support/GameHarness.h"
#include "tests/support/GameWindow.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestBoot.h"

using namespace Brawnlane;
using namespace Engine;

namespace {

class PauseScreens : public TestSupport::LanguageScreens {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenIn(TestSupport::GameHarness::DebugOptions()));
    }

    /// The screen box of a button of the pause panel (x0, y0, x1, y1).
    std::array<int, 4> BoxOf(const std::string& path) {
        Transform* t = PauseManager::Instance()->PausePanel->GetTransform().Find(path);
        EXPECT_TRUE(t) << path;
        if (!t) return {0, 0, 0, 0};
        Vector3 c[4];
        t->GetGameObject().GetComponent<RectTransform>()->GetWorldCorners(c);
        return {int(c[0].x), int(c[0].y), int(c[2].x), int(c[2].y)};
    }
};

const Color kRing{1.0f, 0xE4 / 255.0f, 0x5C / 255.0f, 1};
const Color kGold{1.0f, 0xC8 / 255.0f, 0x3D / 255.0f, 1};

}  // namespace

TEST_P(PauseScreens, ThePausePanelWithItsFocusRingAndTheCount) {
    for (int i = 0; i < 120 && UIManager::Instance()->LoadingPanelGO->IsActiveSelf(); ++i)
        Frames(1);
    EventUtil::SendMessage(EventEnum::GameStart);
    Frames(30);
    PauseManager& pause = *PauseManager::Instance();
    ASSERT_TRUE(pause.Pause());

    // The menu: the gold resume button first, no ring before keys are used.
    PixelImage menu = Frames(2);
    Keep(menu, "pause");
    const auto resume = BoxOf("Menu/Resume");
    const int resumeArea = (resume[2] - resume[0]) * (resume[3] - resume[1]);
    EXPECT_GT(Count(menu, kGold, resume[0], resume[1], resume[2], resume[3], 20), resumeArea / 2);
    EXPECT_LT(Count(menu, kRing, resume[0] - 12, resume[1] - 12, resume[2] + 12, resume[1], 10), 20)
        << "no ring yet";

    // The first key shows the ring where the focus is; the next moves it down to restart.
    Input::PressAction(InputAction::Down);
    Frames(1);
    const UIFocus* focus = _window.GetScene().FindObjectOfType<UIFocus>();
    ASSERT_TRUE(focus && focus->GetFocused() && focus->IsRingShown());
    EXPECT_EQ(focus->GetFocused()->GetGameObject().GetName(), "Resume");
    Input::PressAction(InputAction::Down);
    PixelImage ring = Frames(2);
    Keep(ring, "pause_focus");
    EXPECT_EQ(focus->GetFocused()->GetGameObject().GetName(), "Restart");
    const auto restart = BoxOf("Menu/Restart");
    // The ring's band just outside the button, above and below it.
    EXPECT_GT(Count(ring, kRing, restart[0], restart[3], restart[2], restart[3] + 9, 24),
              (restart[2] - restart[0]) * 2);
    EXPECT_GT(Count(ring, kRing, restart[0], restart[1] - 9, restart[2], restart[1], 24),
              (restart[2] - restart[0]) * 2);
    EXPECT_LT(Count(ring, kRing, resume[0], resume[3], resume[2], resume[3] + 9, 24), 20);

    // The settings panel, reached with the keys, its switches flipped with them.
    Input::PressAction(InputAction::Down);
    Frames(1);
    Input::PressAction(InputAction::Confirm);
    Frames(2);
    ASSERT_TRUE(pause.PausePanel->IsSettingsOpen());
    const std::string first = focus->GetFocused()->GetGameObject().GetPath();
    EXPECT_NE(first.find("SettingPanel"), std::string::npos) << "the panel on top has the focus";
    for (int i = 0; i < 6 && focus->GetFocused()->GetGameObject().GetPath().find(
                                 "ReducedMotionRow") == std::string::npos;
         ++i) {
        Input::PressAction(InputAction::Down);
        Frames(1);
    }
    ASSERT_NE(focus->GetFocused()->GetGameObject().GetPath().find("ReducedMotionRow"),
              std::string::npos);
    Input::PressAction(InputAction::Confirm);
    PixelImage settings = Frames(2);
    Keep(settings, "pause_settings");
    EXPECT_TRUE(ComfortSettings::IsReducedMotion());
    Input::PressAction(InputAction::Back);
    Frames(1);
    EXPECT_FALSE(pause.PausePanel->IsSettingsOpen());

    // The count: only the big number over the dimmed level.
    pause.Resume();
    PixelImage count = Frames(3);
    Keep(count, "pause_count");
    EXPECT_GT(Count(count, Color::White(), 200, 560, 340, 760, 8), 1500);
    EXPECT_LT(Count(count, kGold, resume[0], resume[1], resume[2], resume[3], 20), 50);
}

INSTANTIATE_TEST_SUITE_P(Languages, PauseScreens, ::testing::Values("zh_CN", "en"),
                         [](const auto& info) {
                             return std::string(info.param) == "en" ? "English" : "Chinese";
                         });

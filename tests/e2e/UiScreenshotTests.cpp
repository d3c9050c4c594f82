// The game's screens drawn at 540×960 under the offscreen driver, in Chinese and in English:
// the main panel between runs, the HUD in a run with the title over the runner, and the
// countdown. Checked by their pixels; every text of the canvas must also fit its rectangle at
// the size it is drawn. Set BRAWNLANE_KEEP_SCREENSHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/AppBackend.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/render/PixelImage.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/text/TextRasterizer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FrameStatsOverlay.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/GameBoot.h"
#include "src/core/CommEnum.h"
#include "src/core/EventUtil.h"
#include "src/data/DataManager.h"
#include "src/feedback/CameraManager.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerController.h"
#include "src/ui/FailPanel.h"
#include "src/ui/GamePanel.h"
#include "src/ui/GetNewItemPanel.h"
#include "src/ui/MainPanel.h"
#include "src/ui/SpawnerPanel.h"
#include "src/ui/UIManager.h"
#include "src/ui/UITipsManager.h"
#include "src/ui/WinPanel.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/support/GameHarness.h"
#include "tests/support/GameWindow.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestBoot.h"

using namespace Brawnlane;
using namespace Engine;

namespace {

class UiScreens : public TestSupport::LanguageScreens {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenIn(TestSupport::GameHarness::DebugOptions()));
    }

    void RunUntilReady() {
        for (int i = 0; i < 120 && UIManager::Instance()->LoadingPanelGO->IsActiveSelf(); ++i)
            _window.GetScene().Tick(1.0 / 60.0);
        ASSERT_FALSE(UIManager::Instance()->LoadingPanelGO->IsActiveSelf());
        // The screens as a player sees them: the debug mode's frame figures would lie over
        // the panels these checks read.
        if (auto* figures = _window.GetScene().FindObjectOfType<FrameStatsOverlay>())
            figures->GetGameObject().SetActive(false);
    }
};

}  // namespace

TEST_P(UiScreens, MainPanelHudAndCountdown) {
    RunUntilReady();
    UIManager& ui = *UIManager::Instance();

    // Between runs: both cards at the bottom, their price pills muted (no gold yet).
    PixelImage main = Frames(10);
    Keep(main, "main");
    const Color card{0x24 / 255.0f, 0x30 / 255.0f, 0x57 / 255.0f, 1};
    EXPECT_GT(Count(main, card, 40, 20, 270, 190, 20), 5000) << "the muscle card";
    EXPECT_GT(Count(main, card, 270, 20, 500, 190, 20), 5000) << "the capacity card";
    EXPECT_GT(Count(main, ui.MainPanel->PriceMutedColor, 40, 25, 500, 75, 10), 2000);

    // In a run, with the body at half its growth: the title's colour above the runner's head.
    Input::PointerDown({200, 600});
    Frames(1);
    Input::PointerMove({260, 600});
    Frames(1);
    Input::PointerUp({260, 600});
    ASSERT_EQ(GameManager::Instance()->GetEnumGameState(), EnumGameState::Playing);
    EventUtil::SendMessage(EventUIEnum::UpdateTitleState, 0.6f);
    PixelImage hud = Frames(6);
    Keep(hud, "hud");
    const Camera& camera = *CameraManager::Instance()->MainCamera;
    const Vector3 head =
        camera.WorldToScreenPoint(GameManager::Instance()->PlayerCtrl->HeadPosTrans->GetPosition());
    const Color strong = ui.GamePanel->TitelImg->GetColor();
    const int hx = int(head.x), hy = int(head.y);
    EXPECT_GT(Count(hud, strong, hx - 80, hy + 25, hx + 80, hy + 25 + 42, 16), 600)
        << "title over the head at " << hx << "," << hy;
    EXPECT_LT(Count(hud, strong, hx - 80, hy - 80, hx + 80, hy + 20, 16), 40) << "not lower";
    EXPECT_LT(Count(hud, card, 40, 20, 500, 190, 20), 50) << "the main panel is gone";

    // The countdown: a big white number in the middle once it has landed.
    UITipsManager::Instance()->ShowCountDown("3");
    PixelImage count = Frames(40);
    Keep(count, "countdown");
    EXPECT_GT(Count(count, Color::White(), 200, 600, 340, 760, 8), 3000);

    // A dash: the combo, the bridge hint, a disc text over the head and a diamond on its way.
    UITipsManager& tips = *UITipsManager::Instance();
    tips.HideCountDown();
    tips.InitCombo();
    tips.ChangeCombo(12);
    tips.ShowSinglePlankBridgeGuide(true);
    SpawnerPanel::Instance()->AddDiscItem(*GameManager::Instance()->PlayerCtrl->HeadPosTrans, 3);
    SpawnerPanel::Instance()->AddDiamond(GameManager::Instance()->PlayerCtrl->GetTransform(), 0);
    PixelImage dash = Frames(24);
    Keep(dash, "dash");
    const Color combo = tips.ComboNumber->GetComponent<Text>()->GetColor();
    EXPECT_GT(Count(dash, combo, 0, 620, 540, 960, 16), 1500) << "the combo, up high";
}

TEST_P(UiScreens, WinFailAndNewItemPanels) {
    RunUntilReady();
    UIManager& ui = *UIManager::Instance();
    GameManager& game = *GameManager::Instance();
    auto hex = [](unsigned rgb) {
        return Color{((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f,
                     (rgb & 255) / 255.0f, 1};
    };
    const Color videoGreen = hex(0x2FB85A), badgeRed = hex(0xE8473C), white = Color::White();

    // Win: a level paying 40, the needle held in the middle of the dial.
    EventUtil::SendMessage(EventEnum::GameStart);
    game.AddLevelGold(40);
    EventUtil::SendMessage(EventEnum::GameEndPoint);
    for (int i = 0; i < 130 && !ui.WinPanel->GetGameObject().IsActiveSelf(); ++i)
        _window.GetScene().Tick(1.0 / 60.0);
    ASSERT_TRUE(ui.WinPanel->GetGameObject().IsActiveSelf());
    Frames(90);
    Engine::Transform& needle = ui.WinPanel->PointerRect->GetTransform();
    Tweens::Pause(needle);
    needle.SetLocalEulerAngles({0, 0, 0});
    PixelImage win = Frames(2);
    Keep(win, "win");
    EXPECT_EQ(ui.WinPanel->AdsAwardText->GetText(), "200");
    // The dial: ×5 gold at the top, ×4 green beside it, ×3 blue at both ends.
    EXPECT_GT(Count(win, hex(0xFFB020), 255, 640, 285, 680, 16), 250) << "the x5 sector";
    EXPECT_GT(Count(win, hex(0x36C46B), 205, 625, 235, 655, 16), 250) << "a x4 sector";
    EXPECT_GT(Count(win, hex(0x3D8BFF), 165, 620, 185, 645, 16), 120) << "the left x3 sector";
    EXPECT_GT(Count(win, hex(0x3D8BFF), 355, 620, 375, 645, 16), 120) << "the right x3 sector";
    EXPECT_LT(Count(win, hex(0x3D8BFF), 260, 620, 280, 680, 16), 5) << "no x3 in the middle";
    EXPECT_GT(Count(win, videoGreen, 120, 340, 420, 410, 16), 12000) << "the video button";
    EXPECT_GT(Count(win, badgeRed, 125, 360, 170, 390, 20), 400) << "its ▶ badge";
    EXPECT_GT(Count(win, white, 200, 355, 400, 395, 30), 300) << "the award 200 on it";
    EXPECT_GT(Count(win, hex(0xFFE45C), 20, 805, 520, 880, 20), 1500) << "the title";
    EXPECT_GT(Count(win, hex(0xFFC83D), 150, 715, 390, 752, 20), 300) << "the earned coin";
    EXPECT_GT(Count(win, white, 160, 282, 380, 312, 60), 200) << "No, thanks";
    EXPECT_GT(Count(win, hex(0xFF8A3D), 100, 162, 330, 192, 20), 600) << "the skin bar's 20%";
    ui.WinPanel->Hide();

    // Fail: the title dropped in, the revive button and, 2 s on, the restart.
    ui.FailPanel->Show();
    PixelImage fail = Frames(130);
    Keep(fail, "fail");
    EXPECT_GT(Count(fail, hex(0xFF5A5F), 20, 650, 520, 740, 20), 3000) << "the failure title";
    EXPECT_GT(Count(fail, videoGreen, 120, 460, 420, 540, 16), 12000) << "the revive button";
    EXPECT_GT(Count(fail, badgeRed, 125, 485, 170, 515, 20), 400) << "its ▶ badge";
    EXPECT_GT(Count(fail, white, 200, 475, 400, 525, 30), 400) << "Revive";
    EXPECT_GT(Count(fail, white, 180, 380, 360, 410, 30), 200) << "Restart";
    ui.FailPanel->Hide();

    // The new item: the discs won, on the turning barbell seen through its camera.
    DataManager& data = *DataManager::Instance();
    data.UnLockDiscSkin(3);
    data.SelectedDiscSkin(3);
    ui.GetNewItemPanel->Show();
    PixelImage item = Frames(40);
    Keep(item, "newitem");
    EXPECT_GT(Count(item, hex(0x7CFF6B), 20, 760, 520, 840, 20), 2000) << "the title";
    EXPECT_GT(Count(item, hex(0xFFC83D), 140, 300, 400, 360, 20), 12000) << "Keep";
    EXPECT_GT(Count(item, white, 190, 235, 350, 265, 60), 150) << "Not now";
    const Color card = hex(0x243057);
    const int picture = 400 * 290;
    const int plain = Count(item, card, 70, 420, 470, 710, 10);
    EXPECT_LT(plain, picture - 4000) << "the barbell and its discs";
    EXPECT_GT(plain, picture / 2) << "on the card's colour";
}

TEST_P(UiScreens, EveryTextOfTheCanvasFitsItsRectangle) {
    ASSERT_TRUE(Text::HasMeasurer());
    RunUntilReady();
    UIManager& ui = *UIManager::Instance();
    // The longest texts the code writes.
    ui.MainPanel->MusclePriceText->SetText("99999");
    ui.MainPanel->LimitLevelText->SetText(GetParam() == std::string("en") ? "LV 30" : "等级 30");
    ui.GamePanel->LevelText->SetText(GetParam() == std::string("en") ? "LEVEL 999" : "关卡 999");
    ui.GamePanel->TitelText->SetText(GetParam() == std::string("en") ? "STRONG" : "大力士");
    UITipsManager& tips = *UITipsManager::Instance();
    tips.ComboNumber->GetComponent<Text>()->SetText("x999\nCOMBO!");
    tips.BonusNumber->GetComponent<Text>()->SetText("x999\nBONUS!");
    ui.WinPanel->BaseAwardText->SetText("99999");
    ui.WinPanel->AdsAwardText->SetText("499995");
    ui.WinPanel->ProgressText->SetText("100%");
    ui.WinPanel->LevelText->SetText(GetParam() == std::string("en") ? "LEVEL 999" : "关卡 999");
    Canvas& canvas = *ui.GetComponentInParent<Canvas>();
    const float scale = canvas.GetScaleFactor();
    TextRasterizer& raster = TextRasterizer::Get();
    int checked = 0;
    for (Text* text : canvas.GetComponentsInChildren<Text>(true)) {
        if (text->GetText().empty()) continue;
        const int px = text->GetDrawPixelSize(scale);
        const int outline =
            text->Outline > 0 ? std::max(1, int(std::lround(text->Outline * scale))) : 0;
        auto bitmap = raster.Render(text->GetText(), px, outline, LineAlign(text->Alignment));
        ASSERT_TRUE(bitmap) << text->GetGameObject().GetPath();
        const Vector2 rect = text->GetRectTransform().GetSize() * scale;
        EXPECT_LE(bitmap->Width, rect.x + 0.5f)
            << text->GetGameObject().GetPath() << " \"" << text->GetText() << "\"";
        EXPECT_LE(bitmap->Height, rect.y + 0.5f) << text->GetGameObject().GetPath();
        EXPECT_GE(px, int(std::lround(text->MinFontSize * scale)) - 1);
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

INSTANTIATE_TEST_SUITE_P(Languages, UiScreens, ::testing::Values("zh_CN", "en"),
                         [](const auto& info) {
                             return std::string(info.param) == "en" ? "English" : "Chinese";
                         });

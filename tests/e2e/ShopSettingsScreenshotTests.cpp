// The shop (both tabs) and the settings panel drawn at 540×960 under the offscreen driver over
// the real game scene, in Chinese and in English, checked by their pixels: the gold selected
// tab, the equip tick, the ▶ badges of the video skins and the padlocks of the others, the hero
// preview in its skin's colours, the price and video badges, the buy button's price, and the
// switches green when on and grey when off. Every text of the panels must fit its rectangle.
// Set BRAWNLANE_KEEP_SCREENSHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/AppBackend.h"
#include "engine/render/PixelImage.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/text/TextRasterizer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "src/GameBoot.h"
#include "src/data/DataManager.h"
#include "src/ui/BodySkinItem.h"
#include "src/ui/SettingPanel.h"
#include "src/ui/ShopItem.h"
#include "src/ui/ShopPanel.h"
#include "src/ui/UIManager.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/support/GameHarness.h"
#include "tests/support/GameWindow.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestBoot.h"

using namespace Brawnlane;
using namespace Engine;

namespace {

Color Hex(unsigned rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1};
}

const Color kGold = Hex(0xFFC83D);
const Color kGreen = Hex(0x34C759);
const Color kRed = Hex(0xE8473C);
const Color kSwitchOff = Hex(0x56618A);
const Color kLockGrey = Hex(0xC9D1DC);

class ShopSettingsScreens : public TestSupport::LanguageScreens {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenIn(TestSupport::GameHarness::DefaultOptions()));
        for (int i = 0; i < 600 && UIManager::Instance()->LoadingPanelGO->IsActiveSelf(); ++i)
            _window.GetScene().Tick(1.0 / 60.0);
        ASSERT_FALSE(UIManager::Instance()->LoadingPanelGO->IsActiveSelf());
    }

    /// Pixels near `c` inside the screen rectangle of `object` (shrunk by `inset` pixels).
    static int CountIn(const PixelImage& img, const Color& c, const GameObject& object,
                       int inset = 0, int tolerance = 14) {
        Vector3 corners[4];
        object.GetComponent<RectTransform>()->GetWorldCorners(corners);
        int n = 0;
        for (int y = std::max(0, int(corners[0].y) + inset);
             y < std::min(img.GetHeight(), int(corners[2].y) - inset); ++y)
            for (int x = std::max(0, int(corners[0].x) + inset);
                 x < std::min(img.GetWidth(), int(corners[2].x) - inset); ++x)
                n += bool(TestSupport::Near(img.At(x, y), c, tolerance)) ? 1 : 0;
        return n;
    }
    static GameObject& Child(const Component& c, const char* path) {
        Transform* t = c.GetTransform().Find(path);
        if (!t) throw std::runtime_error(std::string("no ") + path);
        return t->GetGameObject();
    }
    /// Every text below `root` fits its rectangle at the size it is drawn.
    void ExpectTextsFit(GameObject& root) {
        Canvas& canvas = *UIManager::Instance()->GetComponentInParent<Canvas>();
        const float scale = canvas.GetScaleFactor();
        TextRasterizer& raster = TextRasterizer::Get();
        for (Text* text : root.GetComponentsInChildren<Text>(true)) {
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
        }
    }
};

}  // namespace

TEST_P(ShopSettingsScreens, ShopBothTabs) {
    UIManager& ui = *UIManager::Instance();
    ShopPanel& shop = *ui.ShopPanel;
    shop.Show();
    PixelImage discs = Frames(10);
    Keep(discs, "shop_discs");
    GameObject& discTab = shop.TabImages[0]->GetGameObject();
    GameObject& heroTab = shop.TabImages[1]->GetGameObject();
    EXPECT_GT(CountIn(discs, kGold, discTab, 4), 3000) << "the disc tab is selected";
    EXPECT_LT(CountIn(discs, kGold, heroTab, 4), 100) << "the hero tab is not";
    const auto& cells = shop.GetDiscShopItems();
    ASSERT_EQ(cells.size(), 8u);
    // Disc 1 is equipped (ring and tick), 2 to 6 are padlocks, 7 and 8 video skins with ▶.
    EXPECT_GT(CountIn(discs, kGreen, *cells[0]->SelectedImgObj), 200) << "the equip tick";
    EXPECT_GT(CountIn(discs, kGold, cells[0]->GetGameObject()), 400) << "the selection ring";
    for (int i = 1; i < 6; ++i) {
        EXPECT_GT(CountIn(discs, kLockGrey, cells[i]->GetGameObject()), 300) << "padlock " << i;
        EXPECT_LT(CountIn(discs, kGreen, cells[i]->GetGameObject()), 10) << i;
    }
    for (int i = 6; i < 8; ++i)
        EXPECT_GT(CountIn(discs, kRed, *cells[i]->AdsImgObj), 300) << "video badge " << i;
    // Disc 8's picture: pink body, cyan rim.
    EXPECT_GT(CountIn(discs, Hex(0xF472B6), cells[7]->ShopImg->GetGameObject()), 800);
    EXPECT_GT(CountIn(discs, Hex(0x22D3EE), cells[7]->ShopImg->GetGameObject()), 100);
    ExpectTextsFit(shop.GetGameObject());

    // The hero tab with a locked gold skin previewed and enough gold to buy it.
    DataManager::Instance()->AddGold(600);
    shop.BtnEvent_UpdateTabs(1);
    shop.UpdateBodySkinListState(2);
    PixelImage heroes = Frames(10);
    Keep(heroes, "shop_heroes");
    EXPECT_GT(CountIn(heroes, kGold, heroTab, 4), 3000) << "the hero tab is selected";
    EXPECT_GT(CountIn(heroes, Hex(0x3B82F6), shop.HeroShowImg->GetGameObject()), 3000)
        << "skin 2's blue top";
    const auto& bodies = shop.GetBodySkinItems();
    ASSERT_EQ(bodies.size(), 6u);
    EXPECT_GT(CountIn(heroes, kGreen, *bodies[0]->EquipImgGO), 200) << "skin 1 is worn";
    EXPECT_GT(CountIn(heroes, kGold, *bodies[1]->SelectImgGO), 400) << "skin 2 is selected";
    for (int i = 1; i < 4; ++i)
        EXPECT_GT(CountIn(heroes, kGold, *bodies[i]->PriceImgGO), 1000) << "price badge " << i;
    for (int i = 4; i < 6; ++i)
        EXPECT_GT(CountIn(heroes, kRed, *bodies[i]->AdsImgGO), 1000) << "video badge " << i;
    EXPECT_EQ(bodies[1]->PriceText->GetText(), "500");
    EXPECT_EQ(bodies[4]->AdsText->GetText(), "0/3");
    EXPECT_GT(CountIn(heroes, kGold, shop.BuyGoldBtn->GetGameObject(), 8), 8000)
        << "the buy button in full gold";
    EXPECT_EQ(shop.BuyPriceText->GetText(), "500");

    // The gold short: the same button, greyed.
    DataManager::Instance()->AddGold(-200);
    PixelImage shortGold = Frames(4);
    Keep(shortGold, "shop_short");
    EXPECT_LT(CountIn(shortGold, kGold, shop.BuyGoldBtn->GetGameObject(), 8), 500);

    // A video skin: the red button with its count.
    shop.UpdateBodySkinListState(5);
    PixelImage video = Frames(4);
    Keep(video, "shop_video");
    EXPECT_GT(CountIn(video, kRed, shop.BuyVideoBtn->GetGameObject(), 8), 8000);
    EXPECT_EQ(shop.BuyAdsText->GetText(), "0/3");
    EXPECT_GT(CountIn(video, Hex(0xFACC15), shop.HeroShowImg->GetGameObject()), 2000)
        << "skin 5's yellow top";
    ExpectTextsFit(shop.GetGameObject());
}

TEST_P(ShopSettingsScreens, SettingsSwitches) {
    UIManager& ui = *UIManager::Instance();
    SettingPanel& settings = *ui.SettingPanel;
    settings.Show();
    PixelImage on = Frames(10);
    Keep(on, "settings");
    GameObject& sound = settings.SoundToggle->GetGameObject();
    GameObject& vibration = settings.VibrationToggle->GetGameObject();
    EXPECT_GT(CountIn(on, kGreen, sound), 1500) << "sound on";
    EXPECT_GT(CountIn(on, kGreen, vibration), 1500) << "vibration on";
    EXPECT_GT(CountIn(on, kGold, Child(settings, "Box/Title")), 1000) << "the gold title";
    EXPECT_GT(CountIn(on, Color::White(), Child(settings, "Box/Rows/SoundRow/Label"), 0, 30), 300);
    EXPECT_FALSE(settings.FeedbackBtn->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(settings.MoreGameBtn->GetGameObject().IsActiveSelf());

    settings.SoundToggle->SetIsOn(false);
    PixelImage off = Frames(4);
    Keep(off, "settings_off");
    EXPECT_LT(CountIn(off, kGreen, sound), 50) << "sound off";
    EXPECT_GT(CountIn(off, kSwitchOff, sound), 1500);
    EXPECT_GT(CountIn(off, kGreen, vibration), 1500) << "vibration still on";
    ExpectTextsFit(settings.GetGameObject());
}

INSTANTIATE_TEST_SUITE_P(Languages, ShopSettingsScreens, ::testing::Values("zh_CN", "en"),
                         [](const auto& info) {
                             return std::string(info.param) == "en" ? "English" : "Chinese";
                         });

// Offscreen screenshots of the rewarded video (playing, then asking before an early close) and
// of the about panel over the real game scene, checked by their pixels: dark scrim, the
// advert's purple card with its gold barbell and white countdown, the light question box, the
// about card with its yellow header. Set BRAWNLANE_KEEP_SCREENSHOTS to a folder to keep them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "engine/assets/AssetDatabase.h"
#include "engine/platform/AdVideoOverlay.h"
#include "engine/platform/AppBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "src/services/AdNetworkManager.h"
#include "src/services/AdsManager.h"
#include "tests/support/GameHarness.h"

using namespace Engine;
using namespace Brawnlane;

namespace {

constexpr int kWidth = 270, kHeight = 480;

class Screenshots : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        backend = CreateWindowBackend(error);
        ASSERT_TRUE(backend) << error;
        Brawnlane::LaunchOptions o = TestSupport::GameHarness::DebugOptions();
        o.WindowWidth = kWidth;
        o.WindowHeight = kHeight;
        o.Lang = "zh_CN";
        o.AdLoadDelay = 0.5;
        ASSERT_TRUE(backend->Init(GameInfo(), o, error)) << error;
        TestSupport::HarnessHooks hooks;
        hooks.OnSceneCreated = [this](Scene& s) {
            // The harness resets input, screen size included, before it builds the scene.
            Input::SetScreenSize({float(kWidth), float(kHeight)});
            backend->OnSceneCreated(s);
        };
        game = std::make_unique<TestSupport::GameHarness>(
            std::vector<std::pair<std::string, std::string>>{}, o, hooks);
        game->RunUntilLevelReady();
        game->RunFrames(30);
    }
    void TearDown() override {
        game.reset();
        if (backend) backend->Shutdown();
    }
    PixelImage Shot(const char* name) {
        PixelImage img = game->GetScene().GetSystem<RenderSystem>()->ReadScreen();
        if (const char* keep = std::getenv("BRAWNLANE_KEEP_SCREENSHOTS")) {
            std::string error;
            img.WritePng(std::string(keep) + "/" + name + ".png", error);
        }
        return img;
    }
    /// Share of the pixels in [x0, x1) x [y0, y1) (rows from the bottom) that pass `test`.
    static double Share(const PixelImage& img, int x0, int y0, int x1, int y1,
                        const std::function<bool(const Rgba8&)>& test) {
        int hit = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++all)
                hit += test(img.At(x, y));
        return all ? double(hit) / all : 0;
    }
    static bool Dark(const Rgba8& p) { return p.r < 40 && p.g < 40 && p.b < 50; }
    static bool White(const Rgba8& p) { return p.r > 215 && p.g > 215 && p.b > 215; }

    std::unique_ptr<AppBackend> backend;
    std::unique_ptr<TestSupport::GameHarness> game;
};

}  // namespace

TEST_F(Screenshots, TheVideoAndItsCloseQuestion) {
    AdsManager::Instance()->ShowVideo([] {});
    auto& ads = game->Ads();
    for (int i = 0; i < 120 && !(ads.GetOverlay() && ads.GetOverlay()->IsPlaying()); ++i)
        game->RunFrames(1);
    ASSERT_TRUE(ads.GetOverlay() && ads.GetOverlay()->IsPlaying());
    game->RunFrames(60);
    const PixelImage video = Shot("ad-video");
    // Scrim outside the card, at the top and bottom of the screen.
    EXPECT_GT(Share(video, 0, 0, kWidth, 30, Dark), 0.95);
    EXPECT_GT(Share(video, 0, kHeight - 30, kWidth, kHeight, Dark), 0.95);
    // The card (y 40..440): the advert's purple, the gold barbell, the white countdown.
    EXPECT_GT(Share(video, 30, 60, 240, 200,
                    [](const Rgba8& p) { return p.b > 110 && p.r > 40 && p.g < 80 && p.b > p.r; }),
              0.5);
    EXPECT_GT(Share(video, 30, 250, 240, 340,
                    [](const Rgba8& p) { return p.r > 200 && p.g > 100 && p.g < 210 && p.b < 90; }),
              0.05);
    EXPECT_GT(Share(video, 25, 408, 150, 438, White), 0.05);

    ads.GetOverlay()->PressClose();
    game->RunFrames(2);
    const PixelImage ask = Shot("ad-close-question");
    // The light question box (215 x 120 px in the middle) over the video, dimmed around it.
    EXPECT_GT(Share(ask, 35, 185, 235, 295, White), 0.5);
    EXPECT_GT(Share(ask, 30, 60, 240, 150,
                    [](const Rgba8& p) { return p.b > p.r && p.b < 100 && p.r < 60; }),
              0.5);
    EXPECT_TRUE(ads.GetOverlay()->IsPlaying());
}

TEST_F(Screenshots, TheAboutPanel) {
    GameObject& canvas = game->GetScene().CreateGameObject("Top");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>().SortingLayer = 50;
    ASSERT_TRUE(Instantiate(AssetDatabase::Load<Template>("UI/AboutPanel"), &canvas.GetTransform(),
                            false, &game->GetScene()));
    game->RunFrames(3);
    const PixelImage img = Shot("about-panel");
    // Card 205 x 190 px in the middle: yellow header, white body with dark text in it.
    EXPECT_GT(
        Share(img, 45, 302, 225, 332,
              [](const Rgba8& p) { return p.r > 235 && p.g > 180 && p.g < 220 && p.b < 100; }),
        0.5);
    const double body = Share(img, 40, 152, 230, 292, White);
    EXPECT_GT(body, 0.6);
    EXPECT_LT(body, 0.99);
    // Dimmed game around it.
    EXPECT_GT(Share(img, 0, 0, kWidth, 60, [](const Rgba8& p) { return p.r < 120; }), 0.9);
}

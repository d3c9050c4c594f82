// The track's items as the game draws them, under SDL's offscreen driver, on the real game
// scene with its camera: a brick wall's number reads as light glyphs ringed in dark on the
// bricks, and once the runner breaks through, the bricks lie scattered beyond where the wall
// stood. Each part's pixels are found by drawing the same instant with and without it. Set
// BRAWNLANE_KEEP_SCREENSHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/StepInterpolation.h"
#include "engine/platform/AppBackend.h"
#include "engine/platform/AppOptions.h"
#include "engine/render/Camera.h"
#include "engine/render/PixelImage.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextMesh.h"
#include "src/GameBoot.h"
#include "src/core/EventUtil.h"
#include "src/data/ComfortSettings.h"
#include "src/feedback/CameraManager.h"
#include "src/game/GameManager.h"
#include "src/game/LaunchOptions.h"
#include "src/game/LevelController.h"
#include "src/player/DiscItem.h"
#include "src/player/PlayerController.h"
#include "src/track/BrickWallItem.h"
#include "tests/support/GameWindow.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestBoot.h"

using namespace Brawnlane;
using namespace Engine;

namespace {

struct Pixel {
    int X, Y;
    Rgba8 Colour;
};

class TrackItemScreens : public ::testing::Test {
protected:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

    void SetUp() override {
        LaunchOptions options = TestSupport::TestBoot::DefaultOptions();
        options.Debug = true;
        options.Seed = 7;
        options.WindowWidth = kWidth;
        options.WindowHeight = kHeight;
        ASSERT_NO_FATAL_FAILURE(window.Open(options));
        for (int i = 0; i < 240 && !Ready(); ++i)
            window.GetScene().Tick(1.0 / 60);
        ASSERT_TRUE(Ready());
        Seconds(0.6);
    }

    bool Ready() {
        GameManager* gm = GameManager::Existing();
        return gm && gm->PlayerCtrl && gm->PlayerCtrl->GetPlayerState() == PlayerState::Idle;
    }
    PlayerController& Runner() { return *GameManager::Existing()->PlayerCtrl; }
    void Seconds(double s) { window.Seconds(s); }
    PixelImage Draw() { return window.Draw(); }
    /// The pixels `part` covers at this instant, with their colour.
    std::vector<Pixel> PixelsOf(GameObject& part, const char* keepName) {
        const PixelImage with = Draw();
        part.SetActive(false);
        const PixelImage without = Draw();
        part.SetActive(true);
        TestSupport::GameWindow::Keep(with, keepName);
        std::vector<Pixel> out;
        for (int y = 0; y < with.GetHeight(); ++y)
            for (int x = 0; x < with.GetWidth(); ++x) {
                const Rgba8 a = with.At(x, y), b = without.At(x, y);
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30)
                    out.push_back({x, y, a});
            }
        return out;
    }
    /// Starts the run with six discs on the bar and none lying ahead on the track.
    void StartWithSixDiscs() {
        for (DiscItem* d : window.GetScene().FindObjectsOfType<DiscItem>())
            if (d->GetDiscState() == DiscState::Floor)
                window.GetScene().DestroyImmediate(&d->GetGameObject());
        EventUtil::SendMessage(EventEnum::GameStart);
        Seconds(0.2);
        Runner().UpdateDiscNum(6);
    }
    GameObject& PlaceWall(float ahead, int consume) {
        TemplateRef tmpl = AssetDatabase::Load<Template>("Prefabs/Items/BrickWall");
        EXPECT_TRUE(tmpl);
        GameObject* go =
            Instantiate(tmpl, &GameManager::Existing()->CurLevelCtrl->GetTransform(), false);
        EXPECT_NE(go, nullptr);
        go->GetComponent<BrickWallItem>()->ConsumeNum = consume;
        go->GetComponent<BrickWallItem>()->NumText->SetText(std::to_string(consume));
        go->GetTransform().SetPosition({0, 0, Runner().GetTransform().GetPosition().z + ahead});
        return *go;
    }

    TestSupport::GameWindow window;
};

int Luma(const Rgba8& c) {
    return (c.r * 3 + c.g * 6 + c.b) / 10;
}

/// The picture's mean brightness and its share of near-white pixels.
std::pair<double, double> Brightness(const PixelImage& image) {
    double sum = 0, white = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const int l = Luma(image.At(x, y));
            sum += l;
            white += l > 235 ? 1 : 0;
        }
    const double n = double(image.GetWidth()) * image.GetHeight();
    return {sum / n, white / n};
}

}  // namespace

TEST_F(TrackItemScreens, AWallNumberReadsOnTheBricksThenTheBricksLieScattered) {
    StartWithSixDiscs();
    GameObject& wallGo = PlaceWall(9, 6);
    BrickWallItem& wall = *wallGo.GetComponent<BrickWallItem>();
    Seconds(0.3);

    // The number: light glyphs ringed by a dark outline, over the bricks.
    GameObject& num = wall.NumText->GetGameObject();
    const std::vector<Pixel> label = PixelsOf(num, "wall_number.png");
    int light = 0, dark = 0;
    for (const Pixel& p : label) {
        light += Luma(p.Colour) > 200 ? 1 : 0;
        dark += Luma(p.Colour) < 60 ? 1 : 0;
    }
    EXPECT_GT(light, 300) << "the glyphs";
    EXPECT_GT(dark, light / 5) << "their outline";
    // The wall's extent on screen before the break.
    const std::vector<Pixel> standing = PixelsOf(wallGo, "wall_standing.png");
    ASSERT_GT(standing.size(), 2000u);
    int x0 = kWidth, x1 = 0, y0 = kHeight, y1 = 0;
    for (const Pixel& p : standing) {
        x0 = std::min(x0, p.X), x1 = std::max(x1, p.X);
        y0 = std::min(y0, p.Y), y1 = std::max(y1, p.Y);
    }

    ASSERT_TRUE([&] {
        for (int i = 0; i < 180 && !wall.IsBroken(); ++i)
            window.GetScene().Tick(1.0 / 60);
        return wall.IsBroken();
    }());
    Seconds(0.5);
    EXPECT_FALSE(num.IsActiveSelf()) << "the number goes with the break";
    const std::vector<Pixel> broken = PixelsOf(wallGo, "wall_broken.png");
    // Bricks thrown out of the wall are drawn where no brick was: beside or above the wall's
    // old outline, or nearer the camera (lower on screen).
    int outside = 0;
    for (const Pixel& p : broken)
        if (p.X < x0 || p.X > x1 || p.Y < y0 || p.Y > y1) ++outside;
    EXPECT_GT(outside, 150) << "scattered bricks";
    EXPECT_GT(broken.size(), 400u) << "the bricks are still in sight";
}

TEST_F(TrackItemScreens, PickupsAndBarriersShowInTheirColoursAndTheFloorStripesPulse) {
    auto place = [&](const char* path, const Vector3& at) -> GameObject& {
        TemplateRef tmpl = AssetDatabase::Load<Template>(path);
        EXPECT_TRUE(tmpl) << path;
        GameObject* go =
            Instantiate(tmpl, &GameManager::Existing()->CurLevelCtrl->GetTransform(), false);
        go->GetTransform().SetPosition(at);
        return *go;
    };
    for (DiscItem* d : window.GetScene().FindObjectsOfType<DiscItem>())
        if (d->GetDiscState() == DiscState::Floor)
            window.GetScene().DestroyImmediate(&d->GetGameObject());
    const float z = Runner().GetTransform().GetPosition().z;
    GameObject& diamond = place("Resources/Brawnlane/Prefabs/Item/Diamond", {-1.2f, 0, z + 5});
    GameObject& magnet = place("Prefabs/Items/Magnet", {1.2f, 0, z + 5});
    GameObject& floor = place("Prefabs/Items/MagnetFloor", {1.2f, 0, z + 10});
    GameObject& barrier = place("Prefabs/Items/BarrierWall", {-1.4f, 0, z + 11});
    Seconds(0.5);
    // Pixels of a part whose colour is mostly `channel` (0 red, 1 green, 2 blue) by `margin`.
    auto dominant = [](const std::vector<Pixel>& px, int channel, int margin) {
        int n = 0;
        for (const Pixel& p : px) {
            const int c[3] = {p.Colour.r, p.Colour.g, p.Colour.b};
            bool ok = true;
            for (int i = 0; i < 3; ++i)
                if (i != channel && c[channel] < c[i] + margin) ok = false;
            n += ok ? 1 : 0;
        }
        return n;
    };
    const auto gem = PixelsOf(diamond, "item_diamond.png");
    EXPECT_GT(dominant(gem, 2, 20), 40) << "a light blue gem";
    const auto u = PixelsOf(magnet, "item_magnet.png");
    EXPECT_GT(dominant(u, 0, 60), 60) << "a red magnet";
    const auto b = PixelsOf(barrier, "item_barrier.png");
    int white = 0;
    for (const Pixel& p : b)
        white += Luma(p.Colour) > 215 ? 1 : 0;
    EXPECT_GT(dominant(b, 0, 80), 100) << "red boards";
    EXPECT_GT(white, 100) << "and white ones";
    // Each stripe's blue rises and falls: two instants half a glow apart differ.
    GameObject& stripe = floor.GetTransform().Find("Stripe0")->GetGameObject();
    auto blue = [&](const char* name) {
        long sum = 0;
        for (const Pixel& p : PixelsOf(stripe, name))
            if (p.Colour.b > p.Colour.r + 40) sum += p.Colour.b;
        return sum;
    };
    const long first = blue("item_floor_a.png");
    Seconds(0.45);
    const long second = blue("item_floor_b.png");
    EXPECT_GT(first, 0);
    EXPECT_GT(std::abs(first - second), std::max(first, second) / 8) << "the stripes pulse";
}

// Reduced motion: the break of a wall neither shakes the camera nor lights up the screen in any
// frame of the break (a flash would brighten the whole picture at once).
TEST_F(TrackItemScreens, WithReducedMotionAWallBreaksWithoutAShakeOrAFlash) {
    ASSERT_TRUE(ComfortSettings::SetReducedMotion(true));
    StartWithSixDiscs();
    BrickWallItem& wall = *PlaceWall(6, 6).GetComponent<BrickWallItem>();
    const auto [meanBefore, whiteBefore] = Brightness(Draw());
    CameraManager& camera = *CameraManager::Instance();
    int frame = 0;
    for (; frame < 180 && !wall.IsBroken(); ++frame)
        window.GetScene().Tick(1.0 / 60);
    ASSERT_TRUE(wall.IsBroken());
    for (int i = 0; i < 36; ++i) {
        const PixelImage shot = Draw();
        if (i == 3) TestSupport::GameWindow::Keep(shot, "wall_break_reduced_motion.png");
        const auto [mean, white] = Brightness(shot);
        EXPECT_LT(std::abs(mean - meanBefore), 25) << "frame " << i << " of the break";
        EXPECT_LT(white, whiteBefore + 0.1) << "frame " << i << " of the break";
        EXPECT_LE(camera.seconds, 0) << "no shake";
        window.GetScene().Tick(1.0 / 60);
    }
    EXPECT_TRUE(ComfortSettings::SetReducedMotion(false));
}

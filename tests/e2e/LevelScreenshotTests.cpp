// Moments of a level as a player sees them through the game's own camera, under SDL's
// offscreen driver: level 4 played by the careful bot through the real input, pictured at the
// start, before a brick wall, on the bridge, in the dash and on the finish steps. Each part is
// found by drawing the instant with and without it (the runner at the start, the wall, the
// bridge, dash and finish modules): it must fill a good share of the screen in front of the
// runner, and the sky must be the level's own colour for the look it is in (the dash's own
// sky, the normal one elsewhere, also on the steps before the diamond zone).
// Set BRAWNLANE_KEEP_SCREENSHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/StepInterpolation.h"
#include "engine/platform/AppBackend.h"
#include "engine/platform/AppOptions.h"
#include "engine/render/Camera.h"
#include "engine/render/PixelImage.h"
#include "engine/render/RenderSystem.h"
#include "src/GameBoot.h"
#include "src/data/DataManager.h"
#include "src/feedback/CameraManager.h"
#include "src/game/GameManager.h"
#include "src/game/LaunchOptions.h"
#include "src/game/LevelController.h"
#include "src/player/PlayerController.h"
#include "src/tools/Autoplay.h"
#include "tests/support/Guards.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestBoot.h"

using namespace Brawnlane;
using namespace Engine;

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
/// Level 4: a wall, a bridge, the dash and the finish in one run.
constexpr int kLevel = 3;

bool Near(const Rgba8& got, const Color& want, int tolerance) {
    const Rgba8 w = Rgba8::FromColor(want);
    return std::abs(got.r - w.r) <= tolerance && std::abs(got.g - w.g) <= tolerance &&
           std::abs(got.b - w.b) <= tolerance;
}

struct Shot {
    std::string Name;
    /// Share of the screen the part covers and the mean column of its pixels.
    float Share = 0;
    float MeanX = 0;
    /// The middle pixel of the screen's top row (the image's rows run bottom up) and the
    /// colour the look wants there.
    Rgba8 Sky;
    Color WantSky;
};

class LevelScreens : public ::testing::Test {
protected:
    void SetUp() override {
        LaunchOptions options = TestSupport::TestBoot::DefaultOptions();
        options.Headless = false;
        options.Debug = true;
        options.Seed = 7;
        options.WindowWidth = kWidth;
        options.WindowHeight = kHeight;
        boot.emplace(options);
        boot->OpenStore(dataDir.Path());
        std::string error;
        backend = CreateWindowBackend(error);
        ASSERT_TRUE(backend) << error;
        ASSERT_TRUE(backend->Init({}, options, error)) << error;
        Input::Reset();
        scene = std::make_unique<Scene>();
        backend->OnSceneCreated(*scene);
        scene->GetOrAddSystem<InputSystem>();
        renderer = scene->GetSystem<RenderSystem>();
        ASSERT_TRUE(renderer && renderer->IsReady());
        ASSERT_TRUE(BuildGameScene(*scene, error)) << error;
        Input::SetScreenSize({float(kWidth), float(kHeight)});
    }
    void TearDown() override {
        scene.reset();
        if (backend) backend->Shutdown();
        Input::Reset();
    }

    PixelImage Draw() {
        StepInterpolation& interp = StepInterpolation::Of(*scene);
        interp.BeginDraw(Time::FixedStepFraction());
        renderer->Render();
        interp.EndDraw();
        return renderer->ReadScreen();
    }
    /// Pictures the instant and measures where `part` is on it.
    Shot Take(const std::string& name, GameObject& part, const Color& wantSky) {
        const PixelImage with = Draw();
        const bool active = part.IsActiveSelf();
        part.SetActive(false);
        const PixelImage without = Draw();
        part.SetActive(active);
        if (const char* keep = std::getenv("BRAWNLANE_KEEP_SCREENSHOTS")) {
            std::string error;
            EXPECT_TRUE(with.WritePng(
                (std::filesystem::path(keep) / ("level_" + name + ".png")).string(), error))
                << error;
        }
        Shot s{name, 0, 0, with.At(kWidth / 2, with.GetHeight() - 2), wantSky};
        long n = 0;
        double sumX = 0;
        for (int y = 0; y < with.GetHeight(); ++y)
            for (int x = 0; x < with.GetWidth(); ++x) {
                const Rgba8 a = with.At(x, y), b = without.At(x, y);
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30) {
                    ++n;
                    sumX += x;
                }
            }
        s.Share = float(n) / float(kWidth * kHeight);
        s.MeanX = n ? float(sumX / double(n)) : -1;
        return s;
    }

    TestSupport::ProjectSettingsGuard settings;
    TestSupport::AssetRootGuard assetRoot;
    TestSupport::TempDir dataDir;
    std::optional<TestSupport::TestBoot> boot;
    std::unique_ptr<AppBackend> backend;
    std::unique_ptr<Scene> scene;
    RenderSystem* renderer = nullptr;
};

}  // namespace

TEST_F(LevelScreens, StartWallBridgeDashAndFinishReadAtAGlance) {
    DataManager& data = *DataManager::Instance();
    data.UpdateLevel(kLevel);
    GameManager& gm = *GameManager::Existing();
    gm.LoadLevelScene();
    Autoplay autoplay(*scene, BotKind::Careful, 1);
    autoplay.WaitForLevel();
    for (int i = 0;
         i < 60 && !(gm.PlayerCtrl && gm.PlayerCtrl->GetPlayerState() == PlayerState::Idle); ++i)
        scene->Tick(1.0 / 60);
    ASSERT_TRUE(gm.PlayerCtrl);
    const BgColorStruct& sky = data.GameDataCfg->BgColorsOfLevel(kLevel);
    Transform& level = gm.CurLevelCtrl->GetTransform();

    std::map<std::string, Shot> shots;
    shots["start"] = Take("start", gm.PlayerCtrl->GetGameObject(), sky.NormalColor);

    int bridgeFrames = 0, dashFrames = 0;
    autoplay.OnFrame = [&](const BotView& view) {
        const TrackModel& track = autoplay.GetTrack();
        if (!shots.count("wall"))
            for (const TrackPart& p : track.Items)
                if (p.Kind == "BrickWallItem" && p.Box.Min.z - view.Position.z < 5.5f &&
                    p.Box.Min.z > view.Position.z + 4)
                    if (Transform* wall = level.Find(p.Path))
                        shots["wall"] = Take("wall", wall->GetGameObject(), sky.NormalColor);
        bridgeFrames = view.State == PlayerState::SinglePlankBridge ? bridgeFrames + 1 : 0;
        if (bridgeFrames == 40 && !shots.count("bridge"))
            for (const TrackModule& m : track.Modules)
                if (m.Name.starts_with("Bridge") && view.Position.z >= m.StartZ &&
                    view.Position.z <= m.EndZ)
                    if (Transform* bridge = level.Find(m.Name))
                        shots["bridge"] = Take("bridge", bridge->GetGameObject(), sky.NormalColor);
        dashFrames = view.State == PlayerState::Dash ? dashFrames + 1 : 0;
        // Past the half second the background takes to turn.
        if (dashFrames == 40 && !shots.count("dash"))
            for (const TrackModule& m : track.Modules)
                if (m.Name.starts_with("Dash") && view.Position.z >= m.StartZ &&
                    view.Position.z <= m.EndZ)
                    if (Transform* dash = level.Find(m.Name))
                        shots["dash"] = Take("dash", dash->GetGameObject(), sky.AttackColor);
        if (!shots.count("finish"))
            for (const TrackModule& m : track.Modules)
                if (m.Name.starts_with("Finish") && view.Position.z >= m.StartZ + 6)
                    if (Transform* finish = level.Find(m.Name))
                        shots["finish"] = Take("finish", finish->GetGameObject(), sky.NormalColor);
    };
    const AutoplayAttempt a = autoplay.PlayAttempt(120);
    EXPECT_TRUE(a.Won) << a.ToString();

    struct Want {
        const char* Name;
        float MinShare;
    };
    for (const Want& w : {Want{"start", 0.01f}, Want{"wall", 0.03f}, Want{"bridge", 0.15f},
                          Want{"dash", 0.15f}, Want{"finish", 0.15f}}) {
        SCOPED_TRACE(w.Name);
        ASSERT_TRUE(shots.count(w.Name)) << "the run never came to the " << w.Name;
        const Shot& s = shots[w.Name];
        EXPECT_GT(s.Share, w.MinShare) << "the part covers too little of the screen";
        EXPECT_GT(s.MeanX, kWidth * 0.25f) << "and lies off to one side";
        EXPECT_LT(s.MeanX, kWidth * 0.75f);
        EXPECT_TRUE(Near(s.Sky, s.WantSky, 10))
            << "sky " << int(s.Sky.r) << "," << int(s.Sky.g) << "," << int(s.Sky.b);
    }
}

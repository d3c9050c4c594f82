// The comfort settings at work: reduced motion keeps the camera still, the battery saver draws
// 30 frames a second in a window of the real game, both stored under their own key (and read
// back carefully); and replays: a recorded run plays back headless, in this process and in the
// real program, to the same result, gold and frame count, while a file edited by hand or
// recorded by another build is refused with the reason.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/App.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/PreferenceStore.h"
#include "src/GameBoot.h"
#include "src/core/CommEnum.h"
#include "src/data/ComfortSettings.h"
#include "src/data/DataManager.h"
#include "src/feedback/CameraManager.h"
#include "src/game/GameManager.h"
#include "src/game/Replay.h"
#include "src/player/PlayerController.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestBoot.h"

using namespace Brawnlane;
using Engine::Input;
using Engine::InputAction;
using Engine::Time;
using Engine::Vector3;
using TestSupport::GameHarness;

namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60;

std::vector<std::pair<std::string, std::string>> Comfort(bool reduced, bool battery) {
    ComfortSettings::Values v;
    v.ReducedMotion = reduced;
    v.BatteryMode = battery;
    return {{ComfortSettings::kStoreKey, ComfortSettings::ToJson(v)}};
}

/// The camera's largest sideways distance from the runner in the 0.3 s after a shake request
/// of a whole unit (following alone, the camera lags a few hundredths behind the runner's
/// sway).
float CameraShakeAfterRequest(bool reduced) {
    GameHarness game(Comfort(reduced, false), GameHarness::DebugOptions());
    game.RunUntilLevelReady();
    EventUtil::SendMessage(EventEnum::GameStart);
    game.RunSeconds(0.5);
    CameraManager& camera = *CameraManager::Instance();
    camera.ShakeFor(0.4f, 1.0f);
    EXPECT_EQ(camera.seconds > 0, !reduced);
    EXPECT_EQ(camera.quake > 0, !reduced);
    float most = 0;
    for (int i = 0; i < 18; ++i) {
        game.RunFrames(1);
        const float runner = game.Game().PlayerCtrl->GetTransform().GetPosition().x;
        most = std::max(most, std::abs(camera.GetTransform().GetPosition().x - runner));
    }
    return most;
}

}  // namespace

TEST(ReducedMotion, AShakeRequestMovesTheCameraByNothing) {
    EXPECT_GT(CameraShakeAfterRequest(false), 0.3f) << "a shake moves the camera";
    EXPECT_LT(CameraShakeAfterRequest(true), 0.08f) << "only the follow's lag";
    EXPECT_EQ(ComfortSettings::MotionScale(), ComfortSettings::kReducedMotionScale)
        << "punches and bounces at a quarter";
}

TEST(BatterySaver, TheGamesWindowPresentsHalfTheFramesPerSecondOfGameTime) {
    for (const bool battery : {false, true}) {
        SCOPED_TRACE(battery);
        LaunchOptions o = TestSupport::TestBoot::DefaultOptions();
        o.Headless = false;
        o.Frames = 90;
        TestSupport::TempDir data;
        TestSupport::TestBoot boot(o);
        boot.OpenStore(data.Path());
        std::string error;
        ASSERT_TRUE(InstallServices(boot.Options(), error)) << error;
        Engine::AnalyticsService::Set(std::make_unique<Engine::RecordingAnalyticsService>());
        Engine::PlayerPrefs::SetString(ComfortSettings::kStoreKey,
                                       Comfort(false, battery).front().second);
        std::uint64_t frames = 0;
        double gameTime = 0;
        {
            Engine::App app(boot.Options(), GameInfo());
            app.SetFrameHooks({{}, [&] {
                                   ++frames;
                                   gameTime = Time::FrameTime();
                               }});
            EXPECT_EQ(
                app.Run([](Engine::Scene& s, std::string& e) { return BuildGameScene(s, e); }), 0);
        }
        RemoveServices();
        ASSERT_EQ(frames, 90u);
        EXPECT_NEAR(double(frames) / gameTime, battery ? 30 : 60, 0.01);
    }
}

TEST(ComfortSettingsStore, StoredTextIsReadCarefullyAndBadTextKeepsTheDefaults) {
    struct Case {
        const char* Text;
        bool Ok;
        bool Reduced, Battery;
    };
    const Case cases[] = {
        {R"({"ReducedMotion":true,"BatteryMode":false})", true, true, false},
        {R"({"BatteryMode":true})", true, false, true},
        {R"({})", true, false, false},
        {R"({"ReducedMotion":true,"Later":3})", true, true, false},  // newer keys pass
        {R"({"ReducedMotion":1})", false, false, false},
        {R"([true])", false, false, false},
        {R"({"ReducedMotion":tru)", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        std::string error;
        const auto v = ComfortSettings::FromJson(c.Text, error);
        ASSERT_EQ(v.has_value(), c.Ok) << error;
        if (!c.Ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(v->ReducedMotion, c.Reduced);
        EXPECT_EQ(v->BatteryMode, c.Battery);
    }
    // A game started on a bad text: both off, and the text left as it was until a change.
    const std::vector<std::pair<std::string, std::string>> stored = {
        {ComfortSettings::kStoreKey, R"({"ReducedMotion":"yes"})"}};
    GameHarness game(stored);
    EXPECT_FALSE(ComfortSettings::IsReducedMotion());
    EXPECT_EQ(game.Store().GetString(ComfortSettings::kStoreKey), R"({"ReducedMotion":"yes"})");
    std::string error;
    EXPECT_FALSE(ComfortSettings::WindowFromJson(R"({"X":0,"Y":0,"Width":0,"Height":5})", error));
    const Engine::WindowPlacement p{10, 20, 600, 900, true};
    EXPECT_EQ(ComfortSettings::WindowFromJson(ComfortSettings::WindowToJson(p), error), p);
}

// [SECTION] Replays

namespace {

struct Recorded {
    ReplayFile File;
    ReplayResult Result;
};

/// Plays the first level with a finger steering as the careful bot would want (a zigzag of
/// drags), recording it; returns the file once the run ended.
Recorded RecordARun(const fs::path& file, std::uint32_t seed) {
    LaunchOptions o = GameHarness::DefaultOptions();
    o.Seed = seed;
    GameHarness game({}, o);
    ReplayRecorder recorder(file, seed);
    auto frame = [&] {
        recorder.BeginFrame(kFrame);
        game.GetScene().RunFrames(1, kFrame);
        recorder.EndFrame();
    };
    while (game.Game().IsLoadingLevel() || !game.Game().PlayerCtrl)
        frame();
    for (int i = 0; i < 330; ++i)
        frame();  // the first load's wait
    Input::PressAction(InputAction::Start);
    frame();
    // A finger down in the middle, swinging left and right until the run ends.
    Engine::Vector2 finger{270, 300};
    Input::FingerDown(1, finger);
    for (int i = 0; !recorder.IsDone() && i < 120 * 60; ++i) {
        finger.x = 270 + 120 * std::sin(i / 50.0f);
        Input::FingerMove(1, finger);
        // The window loses the focus for a while: the pause and its count are in the file.
        if (i == 200) Engine::AppLifecycle::Dispatch(Engine::AppLifecycleEvent::FocusLost);
        if (i == 260) Input::PressAction(InputAction::Pause);
        frame();
    }
    Input::FingerUp(1, finger);
    Input::Reset();
    Recorded r;
    r.File = recorder.GetFile();
    if (r.File.Result) r.Result = *r.File.Result;
    return r;
}

ReplayPlayer PlayBack(const ReplayFile& file) {
    LaunchOptions o = GameHarness::DefaultOptions();
    o.Seed = file.Seed;
    std::vector<std::pair<std::string, std::string>> stored = {
        {"Brawnlane_PlayerData", file.Record}, {ComfortSettings::kStoreKey, file.Comfort}};
    GameHarness game(stored, o);
    ReplayPlayer player(file);
    double delta = 0;
    while (player.BeginFrame(delta)) {
        game.GetScene().RunFrames(1, delta);
        player.EndFrame();
        if (player.IsDone()) break;
    }
    Input::Reset();
    return player;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int RunProgram(const std::string& arguments, std::string& output) {
    const std::string command = std::string("'") + BRAWNLANE_GAME_PROGRAM + "' --assets '" +
                                TestSupport::ShippedAssets().string() + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(Replays, ARecordedRunReplaysToTheSameResultGoldAndFrameCountAndAnEditedOneIsRefused) {
    TestSupport::TempDir dir;
    const fs::path file = dir.Path() / "run.replay";
    const Recorded run = RecordARun(file, 4321);
    ASSERT_TRUE(run.File.Result) << "the run ended";
    EXPECT_TRUE(std::any_of(run.File.Frames.begin(), run.File.Frames.end(),
                            [](const ReplayFrame& f) {
                                return f.Input.Actions & (1u << unsigned(InputAction::Suspend));
                            }))
        << "the pause is in the file";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(run.Result.Frames, run.File.Frames.size());
    std::string error;
    auto read = ReplayFile::Read(file, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->Frames.size(), run.File.Frames.size());
    EXPECT_TRUE(std::equal(read->Frames.begin(), read->Frames.end(), run.File.Frames.begin(),
                           [](const ReplayFrame& a, const ReplayFrame& b) {
                               return a.Delta == b.Delta && a.Input == b.Input;
                           }))
        << "every frame comes back as written";

    // Here, on a game of its own.
    const ReplayPlayer player = PlayBack(*read);
    EXPECT_TRUE(player.Matched()) << player.Report();

    // The real program, headless.
    std::string out;
    EXPECT_EQ(RunProgram("--headless --replay '" + file.string() + "'", out), 0) << out;
    EXPECT_NE(out.find("replay: the same run: " + run.Result.ToString()), std::string::npos) << out;

    // Edited by hand: a frame's drag changed, or the gold of the result.
    std::string text = ReadFile(file);
    const std::string gold = "\"Gold\":" + std::to_string(run.Result.Gold);
    const auto at = text.find(gold);
    ASSERT_NE(at, std::string::npos);
    std::string edited = text;
    edited.replace(at, gold.size(), "\"Gold\":" + std::to_string(run.Result.Gold + 500));
    const fs::path bad = dir.Path() / "edited.replay";
    std::ofstream(bad, std::ios::binary) << edited;
    EXPECT_FALSE(ReplayFile::Read(bad, error));
    EXPECT_NE(error.find("changed after it was recorded"), std::string::npos) << error;
    out.clear();
    EXPECT_EQ(RunProgram("--headless --replay '" + bad.string() + "'", out), 2) << out;
    EXPECT_NE(out.find("replay refused"), std::string::npos) << out;
    EXPECT_NE(out.find("changed after it was recorded"), std::string::npos) << out;

    // Another build's file (its own checksum right): refused with both builds named.
    ReplayFile other = *read;
    other.Build = "Brawnlane 0.0 / engine 0.0.1 / data 0000000000000000";
    const fs::path old = dir.Path() / "old.replay";
    ASSERT_TRUE(other.Write(old, error)) << error;
    out.clear();
    EXPECT_EQ(RunProgram("--headless --replay '" + old.string() + "'", out), 2) << out;
    EXPECT_NE(out.find("recorded by another build (Brawnlane 0.0"), std::string::npos) << out;
}

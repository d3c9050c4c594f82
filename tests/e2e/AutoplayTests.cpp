// The autoplay on the shipped levels, headless through the game's own input: the careless
// bot's run is the same for the same seed and steers, the program prints the same lines for a
// seed on every run, the gold goes to upgrades and the careful bot balances on a plank. The
// careful bot winning every level is LevelBoundsTests' job.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "src/GameBoot.h"
#include "src/tools/Autoplay.h"
#include "tests/support/GameHarness.h"
#include "tests/support/Guards.h"
#include "tests/support/TempAssets.h"

using namespace Brawnlane;

namespace {

struct Played {
    AutoplayAttempt Attempt;
    TrackModel Track;
};

Played PlayLevel(int level, BotKind bot, std::uint32_t seed) {
    TestSupport::GameHarness game({}, TestSupport::GameHarness::DebugOptions());
    game.Data().UpdateLevel(level);
    Autoplay autoplay(game.GetScene(), bot, seed);
    Played p{autoplay.PlayAttempt(120), {}};
    p.Track = autoplay.GetTrack();
    return p;
}

}  // namespace

TEST(Autoplay, TheCarelessBotSteersAndRepeatsItselfForASeed) {
    const Played a = PlayLevel(1, BotKind::Careless, 42);
    const Played b = PlayLevel(1, BotKind::Careless, 42);
    const Played other = PlayLevel(1, BotKind::Careless, 43);
    EXPECT_EQ(a.Attempt.ToString(), b.Attempt.ToString());
    ASSERT_EQ(a.Attempt.Path.size(), b.Attempt.Path.size());
    float lo = 0, hi = 0, apart = 0;
    for (std::size_t i = 0; i < a.Attempt.Path.size(); ++i) {
        // A second game in the same process drifts by millimetres once the level's crowds
        // stand on it (the program run twice prints the same lines, tested below): the same
        // drags, the same path to a few centimetres.
        EXPECT_NEAR(a.Attempt.Path[i].x, b.Attempt.Path[i].x, 0.05f);
        EXPECT_NEAR(a.Attempt.Path[i].y, b.Attempt.Path[i].y, 0.05f);
        lo = std::min(lo, a.Attempt.Path[i].x);
        hi = std::max(hi, a.Attempt.Path[i].x);
        if (i < other.Attempt.Path.size())
            apart = std::max(apart, std::abs(a.Attempt.Path[i].x - other.Attempt.Path[i].x));
    }
    // The injected drags move the runner across the track, and another seed elsewhere.
    EXPECT_GT(hi - lo, 1.0f);
    EXPECT_GT(apart, 0.3f);
}

TEST(Autoplay, GoldBuysStartDiscsUntilTheyNearTheCarryLimit) {
    TestSupport::GameHarness game;
    game.Record().Gold = 100000;
    const int muscle = game.Data().GetPlayerMuscleValue();
    const int spent = Autoplay::SpendGold();
    EXPECT_GT(spent, 0);
    EXPECT_EQ(game.Record().Gold, 100000 - spent);
    EXPECT_GT(game.Data().GetPlayerMuscleValue(), muscle);
    // Whatever is left buys neither upgrade.
    EXPECT_FALSE(game.Data().UpPlayerLevel(true));
    EXPECT_FALSE(game.Data().UpPlayerLevel(false));
    EXPECT_EQ(Autoplay::SpendGold(), 0);
}

TEST(Autoplay, TheCarefulBotBalancesOnAPlankWhereARunnerLeftAloneFalls) {
    for (const bool steered : {false, true}) {
        SCOPED_TRACE(steered ? "steered" : "left alone");
        TestSupport::GameHarness game({}, TestSupport::GameHarness::DebugOptions());
        Engine::Input::SetScreenSize({1080, 1920});
        game.RunUntilLevelReady();
        EventUtil::SendMessage(EventEnum::GameStart);
        game.RunFrames(2);
        PlayerController& runner = *game.Game().PlayerCtrl;
        runner.UpdatePlayerState(PlayerState::SinglePlankBridge);
        ASSERT_EQ(runner.GetPlayerState(), PlayerState::SinglePlankBridge);
        // A lean to start from: a plank left alone lets it grow until the runner falls.
        runner.GetTransform().SetRotation(Engine::Math::Euler(0, 0, 8));
        AutoplayBot bot(BotKind::Careful, 1);
        for (int frame = 0; frame < 6 * 60 && runner.GetPlayerState() != PlayerState::Die;
             ++frame) {
            if (steered) {
                BotView view;
                view.Position = runner.GetTransform().GetPosition();
                float roll = Engine::Math::ToEuler(runner.GetTransform().GetRotation()).z;
                view.Roll = roll > 180 ? roll - 360 : roll;
                view.State = runner.GetPlayerState();
                Engine::Input::Drag({bot.Steer(view, 1.0f / 60), 0});
            }
            game.RunFrames(1);
        }
        if (steered) {
            EXPECT_EQ(runner.GetPlayerState(), PlayerState::SinglePlankBridge);
            float roll = Engine::Math::ToEuler(runner.GetTransform().GetRotation()).z;
            EXPECT_LT(std::min(roll, 360 - roll), 5.0f);
        } else {
            EXPECT_EQ(runner.GetPlayerState(), PlayerState::Die);
            EXPECT_EQ(runner.GetFailureReason(), EnumFailureReasons::SinglePlankBridge);
        }
    }
}

TEST(Autoplay, TheProgramPrintsTheSameLinesForASeedOnEveryRun) {
    const auto run = [](const std::string& seed) {
        TestSupport::TempDir data, state;
        const std::string statePath = state.Path().string();
        TestSupport::EnvVar stateHome("XDG_STATE_HOME", statePath.c_str());
        TestSupport::AssetRootGuard root;
        TestSupport::ProjectSettingsGuard settings;
        TestSupport::LanguageGuard language;
        std::vector<std::string> args = {"brawnlane",  "--headless",
                                         "--autoplay", "5",
                                         "--bot",      "careless",
                                         "--seed",     seed,
                                         "--assets",   TestSupport::ShippedAssets().string(),
                                         "--data-dir", data.Path().string()};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        testing::internal::CaptureStdout();
        EXPECT_EQ(RunGame(int(argv.size()), argv.data()), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        LaunchOptions::Set({});
        // The attempt lines and the summary; the log around them tells times of day.
        std::string lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.starts_with("level ") || line.starts_with("autoplay: ")) lines += line + "\n";
        return lines;
    };
    const std::string first = run("11");
    EXPECT_NE(first.find("autoplay: "), std::string::npos) << first;
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 6) << first;
    EXPECT_EQ(run("11"), first);
    EXPECT_NE(run("12"), first) << "another seed plays otherwise";
}

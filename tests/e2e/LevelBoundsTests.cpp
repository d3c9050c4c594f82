// The two bounds every shipped level is held to, played headless through the game's input:
// the careful bot, starting from a new save and buying upgrades with what it earns as a
// player does, wins each level at its first attempt and reaches the finish steps; the careless
// bot, given the upgrades the careful one had on reaching a level, loses at least a third of
// the levels from level 4 on. A level that breaks a bound is named with its attempt line.
// The careful bot's path also keeps to the floors the track model reads (the ones the level
// check and the level maps work from).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/tools/Autoplay.h"
#include "tests/support/GameHarness.h"

using namespace Brawnlane;

namespace {

/// The save a player has on reaching a level.
struct Reached {
    int Level = 0;
    int Gold = 0;
    int MuscleLevel = 0;
    int MuscleLimitLevel = 0;
};

struct CarefulRun {
    std::vector<Reached> Saves;
    std::vector<AutoplayAttempt> Attempts;
    std::vector<TrackModel> Tracks;
};

/// The careful bot plays every level in order from a new save; a level it loses is stepped
/// over (after its failure is recorded) so that the later levels are still played.
CarefulRun PlayCarefully() {
    CarefulRun r;
    TestSupport::GameHarness game({}, TestSupport::GameHarness::DebugOptions());
    const int count = int(game.Data().GameDataCfg->LevelObjs.size());
    Autoplay autoplay(game.GetScene(), BotKind::Careful, 1);
    for (int i = 0; i < count; ++i) {
        autoplay.WaitForLevel();
        const PlayerDataEntity& save = game.Record();
        r.Saves.push_back({save.Level, save.Gold, save.MuscleLevel, save.MuscleLimitLevel});
        r.Attempts.push_back(autoplay.PlayAttempt(200));
        r.Tracks.push_back(autoplay.GetTrack());
        if (!r.Attempts.back().Won) {
            autoplay.WaitForLevel();
            game.Data().UpdateLevel(i + 1);
            game.Game().LoadLevelScene();
        }
    }
    return r;
}

}  // namespace

// One test for both bounds: the careless bot needs the saves of the careful run, which takes a
// minute to play.
TEST(LevelBounds, CarefulWinsEveryLevelAndCarelessLosesAThirdFromLevel4) {
    const CarefulRun run = PlayCarefully();
    ASSERT_GE(run.Attempts.size(), 20u);
    for (std::size_t i = 0; i < run.Attempts.size(); ++i) {
        const AutoplayAttempt& a = run.Attempts[i];
        EXPECT_EQ(a.Level, int(i) + 1);
        EXPECT_TRUE(a.Won) << "level " << i + 1 << " (" << a.Template
                           << ") is lost by the careful bot: " << a.ToString();
        EXPECT_GE(a.Multiplier, 2) << "level " << i + 1 << " (" << a.Template
                                   << "): the careful bot reached no finish step: " << a.ToString();
        // Its path keeps to the floor: the floors the levels are checked by are the ones run on.
        const TrackModel& track = run.Tracks[i];
        for (const Engine::Vector2& xz : a.Path) {
            if (xz.y >= track.EndZ - 0.5f) continue;
            // Over a slide's gap the runner hangs from the rails.
            bool sliding = false;
            for (const TrackPart* area : track.At(TrackPartRole::Area, xz.y))
                sliding = sliding || area->Kind == "SliderArea";
            if (!sliding) {
                EXPECT_NE(track.FloorAt(xz.x, xz.y), nullptr)
                    << "level " << i + 1 << ": off the floor at x " << xz.x << ", z " << xz.y;
            }
        }
    }

    constexpr int kFirst = 3;
    int levels = 0, lost = 0;
    std::string lines;
    for (std::size_t i = kFirst; i < run.Saves.size(); ++i) {
        TestSupport::GameHarness game({}, TestSupport::GameHarness::DebugOptions());
        PlayerDataEntity& save = game.Record();
        save.Gold = run.Saves[i].Gold;
        save.MuscleLevel = run.Saves[i].MuscleLevel;
        save.MuscleLimitLevel = run.Saves[i].MuscleLimitLevel;
        game.Data().UpdateLevel(run.Saves[i].Level);
        game.Game().LoadLevelScene();
        Autoplay autoplay(game.GetScene(), BotKind::Careless, std::uint32_t(100 + i));
        const AutoplayAttempt a = autoplay.PlayAttempt(200);
        ++levels;
        if (!a.Won) ++lost;
        lines += a.ToString() + "\n";
    }
    ASSERT_GT(levels, 0);
    EXPECT_GE(3 * lost, levels) << "the careless bot won " << levels - lost << " of the " << levels
                                << " levels from level 4 on:\n"
                                << lines;
    std::printf("%s", lines.c_str());
}

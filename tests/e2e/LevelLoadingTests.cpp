// Level loading through the real scene: the waits in game time, the template picked by the
// saved level number, and a load that replaces one still running.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Time.h"
#include "src/game/LevelController.h"
#include "src/player/PlayerController.h"
#include "tests/support/GameHarness.h"

using namespace Brawnlane;
using TestSupport::GameHarness;

namespace {

/// Runs until the load just requested has created its runner (the runner of the level before
/// goes first); returns the game time it happened at.
double RunUntilNewRunner(GameHarness& game) {
    EXPECT_TRUE(game.RunUntil([&] { return !game.Game().PlayerCtrl; }));
    EXPECT_TRUE(game.RunUntil([&] { return static_cast<bool>(game.Game().PlayerCtrl); }));
    return Engine::Time::FrameTime();
}

std::size_t LevelCount(GameHarness& game) {
    return game.GetScene().FindObjectsOfType<LevelController>(true).size();
}

}  // namespace

TEST(LevelLoadingFlow, FirstLoadWaitsFiveSecondsAfterTheRunnerAndLaterLoadsHalfASecond) {
    GameHarness game;
    const double runnerAt = RunUntilNewRunner(game);
    EXPECT_EQ(game.Game().CurLevelCtrl->GetGameObject().GetName(), "Level01");
    EXPECT_EQ(game.Game().CurLevelCtrl->LevelId, 1);
    EXPECT_EQ(game.Game().PlayerCtrl->GetTransform().GetParent(),
              &game.Game().CurLevelCtrl->GetTransform());
    game.RunUntilLevelReady();
    auto ends = game.Events().TimesOf(EventEnum::InitLevelSceneEnd);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NEAR(ends[0] - runnerAt, 5.0, 1e-6);

    game.Game().LoadLevelScene();
    const double secondRunnerAt = RunUntilNewRunner(game);
    game.RunUntilLevelReady();
    ends = game.Events().TimesOf(EventEnum::InitLevelSceneEnd);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_NEAR(ends[1] - secondRunnerAt, 0.5, 1e-6);
    EXPECT_EQ(game.Events().Count(EventEnum::InitLevelScene), 2u);
}

// The start shows something at once: the first frame is drawn before any level is built (the
// level and the runner come in the frames after it, within the loading wait).
TEST(LevelLoadingFlow, TheFirstFrameComesBeforeAnyLevelIsBuilt) {
    GameHarness game;
    game.RunFrames(1);
    EXPECT_EQ(LevelCount(game), 0u);
    EXPECT_FALSE(game.Game().PlayerCtrl);
    RunUntilNewRunner(game);
    EXPECT_EQ(LevelCount(game), 1u);
    EXPECT_TRUE(game.Events().TimesOf(EventEnum::InitLevelSceneEnd).empty());
}

TEST(LevelLoadingFlow, DebugFlagShortensTheFirstWait) {
    GameHarness game({}, GameHarness::DebugOptions());
    EXPECT_TRUE(game.Game().IsDebug);
    const double runnerAt = RunUntilNewRunner(game);
    game.RunUntilLevelReady();
    EXPECT_NEAR(game.Events().TimesOf(EventEnum::InitLevelSceneEnd).at(0) - runnerAt, 0.5, 1e-6);
}

TEST(LevelLoadingFlow, TwentyTemplatesArePickedByTheSavedLevelNumber) {
    GameHarness game;
    game.RunUntilLevelReady();
    auto cfg = std::make_shared<GameDataConfig>(*game.Data().GameDataCfg);
    cfg->LevelObjs.clear();
    for (int i = 0; i < 20; ++i) {
        const std::string name = "T" + std::to_string(i);
        Engine::LoadErrors errors;
        cfg->LevelObjs.push_back(Engine::Template::FromJson(
            nlohmann::json::parse(R"({"name": ")" + name +
                                  R"(", "children": [{"name": "Road", "children": )"
                                  R"([{"name": "ResurgencePoint"}]}]})"),
            name, errors));
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    }
    game.Data().GameDataCfg = cfg;

    struct Case {
        int Level;
        const char* Template;
    };
    const Case cases[] = {
        // saved level number, template loaded
        {19, "T19"},
        {20, "T1"},
        {38, "T19"},
        {39, "T2"},  // neither 38's template nor 40's (T1)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Level);
        game.Data().UpdateLevel(c.Level);
        game.Game().LoadLevelScene();
        RunUntilNewRunner(game);
        EXPECT_EQ(game.Game().CurLevelCtrl->GetGameObject().GetName(), c.Template);
        EXPECT_EQ(game.Game().CurLevelCtrl->LevelId, c.Level + 1);
        game.RunUntilLevelReady();
        EXPECT_EQ(LevelCount(game), 1u);
    }
}

TEST(LevelLoadingFlow, ALoadRequestedDuringAnotherReplacesIt) {
    GameHarness game;
    game.RunUntilLevelReady();
    const std::size_t endsBefore = game.Events().Count(EventEnum::InitLevelSceneEnd);
    game.Game().LoadLevelScene();
    game.Game().LoadLevelScene();
    std::size_t most = 0;
    ASSERT_TRUE(game.RunUntil([&] {
        most = std::max(most, LevelCount(game));
        return game.Events().Count(EventEnum::InitLevelSceneEnd) > endsBefore;
    }));
    game.RunSeconds(1);
    EXPECT_EQ(most, 1u);
    EXPECT_EQ(LevelCount(game), 1u);
    EXPECT_EQ(game.GetScene().FindObjectsOfType<PlayerController>(true).size(), 1u);
    EXPECT_EQ(game.Events().Count(EventEnum::InitLevelSceneEnd), endsBefore + 1);

    // Again with the second request when the first has just built its level.
    game.Game().LoadLevelScene();
    ASSERT_TRUE(game.RunUntil([&] { return !game.Game().CurLevelCtrl; }));
    ASSERT_TRUE(game.RunUntil([&] { return static_cast<bool>(game.Game().CurLevelCtrl); }));
    game.Game().LoadLevelScene();
    game.RunUntilLevelReady();
    game.RunSeconds(1);
    EXPECT_EQ(LevelCount(game), 1u);
    EXPECT_EQ(game.GetScene().FindObjectsOfType<PlayerController>(true).size(), 1u);
}

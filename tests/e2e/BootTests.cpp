// The game starts headless on its real assets, loads its first level and runs; every shipped
// asset loads cleanly.
#include <gtest/gtest.h>

#include "engine/assets/AssetCheck.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/support/GameHarness.h"

TEST(GameBoot, StartsAndRunsOnTheShippedAssets) {
    Engine::Log::Capture log;
    TestSupport::GameHarness game;
    game.RunFrames(120);
    // Past the first load's wait, into a run started as the start gesture starts it.
    game.RunUntilLevelReady();
    EXPECT_GE(Engine::Time::TimeSinceStart(), 5.0) << "the first load waits 5 s";
    Brawnlane::PlayerController& runner = *game.Game().PlayerCtrl;
    Brawnlane::EventUtil::SendMessage(Brawnlane::EventEnum::GameStart);
    game.RunSeconds(2);
    EXPECT_EQ(game.Game().GetEnumGameState(), Brawnlane::EnumGameState::Playing);
    EXPECT_EQ(runner.GetPlayerState(), Brawnlane::PlayerState::Normal);
    for (const auto& line : log.Lines())
        EXPECT_NE(line.Level, Engine::LogLevel::Error) << line.Text;
}

TEST(GameBoot, EveryShippedAssetLoads) {
    TestSupport::GameHarness game;  // registers every type and loads the settings
    const Engine::AssetCheckReport report = Engine::CheckAllAssets();
    EXPECT_GT(report.Checked, 0u);
    for (const auto& e : report.Errors)
        ADD_FAILURE() << e.ToString();
}

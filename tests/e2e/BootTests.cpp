// The game starts headless on its real assets and runs; every shipped asset loads cleanly.
#include <gtest/gtest.h>

#include "engine/assets/AssetCheck.h"
#include "engine/core/Log.h"
#include "tests/support/GameHarness.h"

TEST(GameBoot, StartsAndRunsOnTheShippedAssets) {
    Engine::Log::Capture log;
    TestSupport::GameHarness game;
    game.RunFrames(120);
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

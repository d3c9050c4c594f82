// The level table: loading (unsorted rows, missing and unknown members), the configuration
// errors that stop start-up, and the row lookup of the two upgrades.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/PreferenceStore.h"
#include "src/data/DataManager.h"
#include "tests/support/TempAssets.h"

using namespace Brawnlane;

namespace {

// Relative to the asset root. Every configuration error must also contain this path, so the
// message tells which file to mend.
constexpr const char* kTablePath = "Resources/Brawnlane/Config/PlayerLevelCfg.json";

// Gives each test an in-memory preference store, a bare scene with only a DataManager, and a
// temporary asset folder into which the test writes its own table.
class LevelTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // Kept in memory, so no saved record passes from one test to another.
        auto store = Engine::PreferenceStore::Open(":memory:", error);
        ASSERT_TRUE(store) << error;
        Engine::PlayerPrefs::SetStore(std::move(store));
        scene = std::make_unique<Engine::Scene>();
        data = &scene->CreateGameObject("DataManager").AddComponent<DataManager>();
    }
    void TearDown() override { scene.reset(); }

    /// Writes the table, loads it, and loads a record with the two upgrade levels.
    bool Load(const std::string& table, int muscleLevel = 1, int limitLevel = 1) {
        assets.Write(kTablePath, table);
        // The result is only returned at the end: the record is loaded even when the table was
        // refused, so tests can see what repair does then. The table must come first, because
        // repair limits the saved levels by its highest level.
        const bool ok = DataManager::InitConfigs();
        Engine::PlayerPrefs::SetString("Brawnlane_PlayerData",
                                       R"({"MuscleLevel":)" + std::to_string(muscleLevel) +
                                           R"(,"MuscleLimitLevel":)" + std::to_string(limitLevel) +
                                           "}");
        DataManager::InitPlayerData();
        return ok;
    }

    // Made with the fixture, before SetUp, and destroyed after the scene because it is declared
    // first.
    TestSupport::TempAssets assets;
    std::unique_ptr<Engine::Scene> scene;
    DataManager* data = nullptr;
};

}  // namespace

TEST_F(LevelTableTest, UnsortedRowsGiveTheHighestLevelAndMissingMembersReadAsZero) {
    Engine::Log::Capture log;
    // The highest level stands in the middle, so taking the first or the last row as the top would
    // be noticed.
    ASSERT_TRUE(Load(R"([{"Level": 2, "Price": 200, "Note": "ignored"},
                         {"Level": 3, "MuscleLevel": 31, "UpperLimit": 119, "Price": -1},
                         {"Level": 1, "MuscleLevel": 2, "UpperLimit": 32, "Price": 100}])"));
    EXPECT_EQ(DataManager::GetMaxPlayerLevel(), 3);
    ASSERT_EQ(DataManager::GetPlayerLevelCfgDic().size(), 3u);
    // Level 2 and Price 200 are read, the two absent members are 0, and the unknown Note does no
    // harm.
    EXPECT_EQ(DataManager::GetPlayerLevelCfgDic().at(2), (PlayerLevelCfg{2, 0, 0, 200}));
    // The message gives the number of loaded rows, here 3.
    EXPECT_TRUE(log.Contains("共加载3条玩家等级配置信息", Engine::LogLevel::Info));
    EXPECT_TRUE(DataManager::GetConfigError().empty());
}

TEST_F(LevelTableTest, UpgradeRowIsTheSavedLevelLimitedToTheTopLevel) {
    const std::string table = R"([{"Level":1,"Price":100},{"Level":2,"Price":150},
                                  {"Level":3,"Price":300},{"Level":4,"Price":-1}])";
    struct Case {
        int MuscleLevel, LimitLevel;
        // True asks for the row of the muscle upgrade, false for that of the limit upgrade.
        bool IsMuscle;
        int ExpectedLevel;
    };
    // The two saved levels differ in each case, so reading the wrong one would find another row.
    // The pair 3 and 4 is asked both ways: the limit gives row 4, the muscle row 3.
    const Case cases[] = {
        // saved muscle level, saved limit level, which upgrade, row found
        {4, 1, true, 4},
        {1, 2, false, 2},
        {3, 4, false, 4},
        {3, 4, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.MuscleLevel << "/" << c.LimitLevel);
        ASSERT_TRUE(Load(table, c.MuscleLevel, c.LimitLevel));
        const PlayerLevelCfg* row = data->GetPlayerLevelCfg(c.IsMuscle);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Level, c.ExpectedLevel);
    }
    // A saved level above the table is repaired down to its top row.
    ASSERT_TRUE(Load(table, 99, 1));
    // 99 is cut to 4, the highest level in the table. Its price of -1 marks the top row, from
    // which no further upgrade is sold.
    EXPECT_EQ(DataManager::GetPlayerData()->MuscleLevel, 4);
    EXPECT_EQ(data->GetPlayerLevelCfg(true)->Price, -1);
}

TEST_F(LevelTableTest, BrokenTablesAreConfigurationErrorsNamingTheProblem) {
    struct Case {
        const char* Table;  // null: no file
        const char* Mentions;
    };
    // Row positions count from 0 in file order, even where the check is about level order. Levels
    // 2, 4, 1 sort to 1, 2, 4, so 4 follows 2 with a gap; the error names it [1], its place in the
    // file. 1e400 is too large for a double, so the parser refuses the whole text, not just the
    // Price member.
    const Case cases[] = {
        // table text, part of the error
        {nullptr, "missing"},
        {"[{\"Level\":1,", "invalid JSON"},
        {R"({"Level":1})", "array"},
        {R"([{"Level":1},7])", "[1]: expected a row object"},
        {R"([{"Level":1},{"Level":2,"Price":"cheap"}])", "[1].Price"},
        {R"([{"Level":1},{"Level":2,"UpperLimit":1.5}])", "[1].UpperLimit"},
        {R"([{"Level":1},{"Level":2},{"Level":1}])", "[2].Level: level 1"},
        {R"([{"Level":1,"Price":1e400}])", "invalid JSON"},
        {"[]", "no rows"},
        {R"([{"Level":2},{"Level":4},{"Level":1}])", "[1].Level: level 4 comes after level 2"},
        {R"([{"Level":1},{"Level":0}])", "[1].Level: level 0 is below 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mentions);
        // Clears the previous case's table, so a case without a file finds none wherever it stands
        // in the list. Removing an absent file is not an error.
        std::filesystem::remove(assets.Path() / kTablePath);
        Engine::Log::Capture log;
        // Load always writes a file, so the case without one calls InitConfigs directly.
        const bool ok = c.Table ? Load(c.Table) : DataManager::InitConfigs();
        EXPECT_FALSE(ok);
        const std::string& error = DataManager::GetConfigError();
        EXPECT_NE(error.find(kTablePath), std::string::npos) << error;
        EXPECT_NE(error.find(c.Mentions), std::string::npos) << error;
        EXPECT_TRUE(log.Contains(c.Mentions, Engine::LogLevel::Error));
        // Several cases begin with a good row. It must not be kept: a refused table leaves nothing
        // behind, neither rows nor a top level.
        EXPECT_TRUE(DataManager::GetPlayerLevelCfgDic().empty());
        EXPECT_EQ(DataManager::GetMaxPlayerLevel(), 0);
    }
}

TEST_F(LevelTableTest, RefusedTableLeavesUpgradeLevelsAtZeroAndNoRow) {
    ASSERT_FALSE(Load("[]", 3, 3));
    EXPECT_EQ(DataManager::GetMaxPlayerLevel(), 0);
    // The top level is 0 without rows, so the saved 3 is limited to 0, a level that no row can
    // have.
    EXPECT_EQ(DataManager::GetPlayerData()->MuscleLevel, 0);
    EXPECT_EQ(data->GetPlayerLevelCfg(true), nullptr);
    // With no row to read, the getters fall back to fixed values instead of giving 0.
    EXPECT_EQ(data->GetPlayerMuscleValue(), 2);
    EXPECT_EQ(data->GetPlayerMuscleLimit(), 24);
    // No row means no price, so the upgrade is refused.
    EXPECT_FALSE(data->UpPlayerLevel(true));
}

// The saved record through the real game and store: a first start, a restart on the saved
// record, a stored text that cannot be read, and the save when the app is sent away.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/AppLifecycle.h"
#include "tests/support/GameHarness.h"

using namespace Brawnlane;
using TestSupport::GameHarness;

namespace {

using TestSupport::kRecordKey;
constexpr const char* kBackupKey = "Brawnlane_PlayerDataBackup";
constexpr const char* kNewRecordText =
    R"({"Name":"Player","Gold":0,"Level":0,"MuscleLevel":1,"MuscleLimitLevel":1,"SkinList":[1],)"
    R"("SkinId":1,"SkinStep":0,"IsAudio":true,"IsVibration":true,"BodySkinList":[1],)"
    R"("BodySkinId":1,"AdsSkinList":{}})";

}  // namespace

TEST(SaveDataFlow, FirstStartRepairsInMemoryAndStoresOnlyWithTheFirstChange) {
    GameHarness game;
    game.RunUntilLevelReady();
    EXPECT_FALSE(game.Store().HasKey(kRecordKey));
    EXPECT_EQ(game.Record().ToJson(), kNewRecordText);

    game.Data().OpenOrCloseAudio(true);  // a change that leaves every value as it was
    EXPECT_EQ(game.Store().GetString(kRecordKey), kNewRecordText);

    game.Data().AddGold(40);
    game.Data().NextLevel();
    game.Restart();
    EXPECT_EQ(game.Record().Gold, 40);
    EXPECT_EQ(game.Record().Level, 1);
}

TEST(SaveDataFlow, UnreadableRecordIsKeptUnderABackupKeyAndTheGameStartsAfresh) {
    const std::string corrupt = R"({"Name":"Player","Gold":12)";  // cut off mid-write
    Engine::Log::Capture log;
    GameHarness game({{kRecordKey, corrupt}});
    EXPECT_TRUE(log.Contains(kBackupKey, Engine::LogLevel::Warning));
    EXPECT_EQ(game.Store().GetString(kBackupKey), corrupt);
    EXPECT_EQ(game.Record().ToJson(), kNewRecordText);
    game.RunUntilLevelReady();
    EXPECT_EQ(game.Game().CurLevelCtrl->LevelId, 1);
    // Until the first change the unreadable text stays where it was, too.
    EXPECT_EQ(game.Store().GetString(kRecordKey), corrupt);

    // Starting again on the same text keeps one copy of it.
    game.Restart();
    EXPECT_FALSE(game.Store().HasKey(std::string(kBackupKey) + "2"));

    game.Data().AddGold(5);
    EXPECT_NE(game.Store().GetString(kRecordKey).find("\"Gold\":5,"), std::string::npos);
    EXPECT_EQ(game.Store().GetString(kBackupKey), corrupt);
}

TEST(SaveDataFlow, AnotherUnreadableRecordNeverOverwritesAnEarlierBackup) {
    const std::string older = "[1, 2]";
    const std::string newer = R"({"Gold":"lots"})";
    GameHarness game({{kBackupKey, older}, {kRecordKey, newer}});
    EXPECT_EQ(game.Store().GetString(kBackupKey), older);
    EXPECT_EQ(game.Store().GetString(std::string(kBackupKey) + "2"), newer);
    EXPECT_EQ(game.Record().Gold, 0);
}

TEST(SaveDataFlow, CountedVideosAreSavedWhenTheAppIsSentAwayOrEnded) {
    using Engine::AppLifecycle;
    using Engine::AppLifecycleEvent;
    struct Case {
        AppLifecycleEvent event;
        bool saves;
    };
    const Case cases[] = {
        // event                                  saves the pending count
        {AppLifecycleEvent::WillEnterBackground, true},
        {AppLifecycleEvent::Terminating, true},
        {AppLifecycleEvent::LowMemory, true},
        {AppLifecycleEvent::DidEnterForeground, false},
    };
    for (const Case& c : cases) {
        GameHarness game;
        game.RunUntilLevelReady();
        // Nothing pending: the first start's record still waits for its first change.
        AppLifecycle::Dispatch(c.event);
        EXPECT_FALSE(game.Store().HasKey(kRecordKey)) << static_cast<int>(c.event);

        EXPECT_FALSE(game.Data().AddAdsBodySkinStep(5));  // one view of three: not saved yet
        EXPECT_FALSE(game.Store().HasKey(kRecordKey));
        AppLifecycle::Dispatch(c.event);
        if (c.saves) {
            EXPECT_NE(game.Store().GetString(kRecordKey).find(R"("AdsSkinList":{"5":1})"),
                      std::string::npos)
                << static_cast<int>(c.event);
            game.Restart();
            EXPECT_EQ(game.Data().GetAdsBodySkinViewCount(5), 1);
        } else {
            EXPECT_FALSE(game.Store().HasKey(kRecordKey)) << static_cast<int>(c.event);
        }
    }
}

TEST(SaveDataFlow, MemberOfTheWrongKindIsRepairedAloneAndTheOriginalIsBackedUp) {
    const std::string stored = R"({"Name":null,"Gold":500,"Level":2147483647})";
    Engine::Log::Capture log;
    GameHarness game({{kRecordKey, stored}});
    EXPECT_EQ(game.Record().Name, "Player");
    EXPECT_EQ(game.Record().Gold, 500);
    EXPECT_EQ(game.Record().Level, 99999);
    for (const char* member : {"Name:", "Level:"})
        EXPECT_TRUE(log.Contains(member, Engine::LogLevel::Warning)) << member;
    EXPECT_EQ(game.Store().GetString(kBackupKey), stored);
    // The highest level number loads and shows without overflowing.
    game.RunUntilLevelReady();
    EXPECT_EQ(game.Game().CurLevelCtrl->LevelId, 100000);

    game.Data().AddGold(1);
    game.Restart();
    EXPECT_EQ(game.Record().Gold, 501);
    EXPECT_FALSE(game.Store().HasKey(std::string(kBackupKey) + "2"));
}

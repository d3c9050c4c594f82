// A run through the real scene: start, win and end point with the gold and the level number,
// then failure and resurgence with its countdown.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "src/game/LevelController.h"
#include "src/player/PlayerController.h"
#include "src/ui/UIManager.h"
#include "src/ui/UITipsManager.h"
#include "tests/support/GameHarness.h"

using namespace Brawnlane;
using Engine::Vector3;
using TestSupport::GameHarness;

namespace {

using TestSupport::kRecordKey;

// Each test gets its own harness, so gold, level number and event log start afresh. The accessors
// look their object up again on every call, which matters because resurgence and level loading
// replace the runner, and loading replaces the level too.
class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override { game.RunUntilLevelReady(); }
    // Call this again after a resurgence instead of keeping the reference: the old runner is
    // destroyed and PlayerCtrl then points to another one.
    PlayerController& Runner() { return *game.Game().PlayerCtrl; }
    LevelController& Level() { return *game.Game().CurLevelCtrl; }
    UITipsManager& Tips() { return *UITipsManager::Instance(); }
    bool LoadingShown() { return UIManager::Instance()->LoadingPanelGO->IsActiveSelf(); }

    GameHarness game;
};

}  // namespace

TEST_F(GameFlowTest, WinPaysTheLevelGoldOnceAtTheEndPointAndAdvancesTheLevel) {
    // The checks come straight after the message with no frame run between, so they rely on the
    // handlers finishing inside SendMessage.
    EventUtil::SendMessage(EventEnum::GameStart);
    EXPECT_EQ(game.Game().GetEnumGameState(), EnumGameState::Playing);
    EXPECT_EQ(Runner().GetPlayerState(), PlayerState::Normal);
    EXPECT_EQ(Tips().GetShownGuides(),
              std::vector<UITipsManager::GuideType>{UITipsManager::GuideType::Start});

    game.Game().AddLevelGold(5);
    Runner().UpdateDiscNum(Runner().GetInitLimitValue());  // a body the dash step leaves standing
    game.Game().AddLevelDashGold(false, 2, 1);
    EventUtil::SendMessage(EventEnum::GameWin, std::any(Vector3{0, 0, 118}));
    EXPECT_EQ(game.Game().GetEnumGameState(), EnumGameState::End);
    EXPECT_EQ(Runner().GetPlayerState(), PlayerState::MoveFinishPoint);
    // Winning changes only the displayed amount: 5 gold shows as 15 while the record stays at 0
    // until GameEndPoint.
    EXPECT_EQ(game.Record().Gold, 0);
    EXPECT_EQ(game.Data().GetPlayerGold(), 15);  // the counter shows it multiplied already

    EventUtil::SendMessage(EventEnum::GameEndPoint);
    EXPECT_EQ(game.Record().Gold, 15);
    EXPECT_EQ(game.Record().Level, 1);
    EXPECT_EQ(game.Game().GetLevelFinalGold(), 15);
    // Still 15, not 30: once the gold is in the record, the display must not add the level's share
    // a second time.
    EXPECT_EQ(game.Data().GetPlayerGold(), 15);
    // Reads the stored text as well as the record in memory. The search needs Gold and Level side
    // by side in this order, so reordering the saved fields breaks it.
    const std::string stored = game.Store().GetString(kRecordKey);
    EXPECT_NE(stored.find("\"Gold\":15,\"Level\":1,"), std::string::npos) << stored;

    game.Game().GetLevelGoldAward(2);  // the win panel's video award
    // The award comes on top of the 15 already paid: 15 + 2 * 15 = 45.
    EXPECT_EQ(game.Record().Gold, 45);

    // The next level: the second template, shown as level 2, no start guide.
    game.Game().LoadLevelScene();
    // CurLevelCtrl has to become empty first, so that the checks below read the new level and not
    // the finished one.
    ASSERT_TRUE(game.RunUntil([&] { return !game.Game().CurLevelCtrl; }));
    game.RunUntilLevelReady();
    EXPECT_EQ(Level().GetGameObject().GetName(), "Level02");
    EXPECT_EQ(Level().LevelId, 2);
    EXPECT_EQ(game.Game().GetEnumGameState(), EnumGameState::NoStart);
    EXPECT_EQ(game.Data().GetPlayerGold(), 45);
    EventUtil::SendMessage(EventEnum::GameStart);
    // The list still holds the guide from the first start, so a size of 1 means this start added
    // none.
    EXPECT_EQ(Tips().GetShownGuides().size(), 1u);
}

TEST_F(GameFlowTest, ResurgenceRevivesOnlyADeadRunner) {
    PlayerController* first = &Runner();
    game.Game().Resurgence();  // standing at the start
    EventUtil::SendMessage(EventEnum::GameStart);
    game.Game().Resurgence();  // running
    // A resurgence replaces the runner on a later frame, so an unwanted one would show only after
    // some frames have run.
    game.RunFrames(3);
    EXPECT_EQ(&Runner(), first);
    EXPECT_FALSE(LoadingShown());
    EXPECT_FALSE(Tips().IsCountDownShown());
    EXPECT_EQ(game.Game().GetEnumGameState(), EnumGameState::Playing);
}

TEST_F(GameFlowTest, DeadRunnerIsRecreatedAtTheResurgencePointAndCountsDown) {
    EventUtil::SendMessage(EventEnum::GameStart);
    game.Game().AddLevelGold(4);
    Runner().GetTransform().SetPosition({0.8f, 0, 55});  // on the third module, at z 50
    const int startDiscs = Runner().GetDiscNum();
    Runner().PlayerDead(true, EnumFailureReasons::DeadArea);
    const double diedAt = Engine::Time::FrameTime();
    EXPECT_EQ(Runner().GetPlayerState(), PlayerState::Die);
    ASSERT_TRUE(game.RunUntil([&] { return game.Events().Count(EventEnum::GameFail) == 1; }));
    EXPECT_NEAR(game.Events().TimesOf(EventEnum::GameFail)[0] - diedAt, 1.0, 1e-6);
    EXPECT_EQ(game.Game().GetEnumGameState(), EnumGameState::End);

    // A Ref, not a raw pointer, because it turns false once the runner is destroyed, which is
    // checked below.
    const Engine::Ref<PlayerController> dead = &Runner();
    game.Game().Resurgence();
    EXPECT_TRUE(LoadingShown());
    game.RunFrames(1);
    ASSERT_TRUE(game.Game().PlayerCtrl);
    EXPECT_NE(game.Game().PlayerCtrl, dead);
    // The runner comes back 2 past the module's start at z 50 and in the middle, not at x 0.8, z
    // 55 where it died.
    EXPECT_EQ(Runner().GetTransform().GetPosition(), (Vector3{0, 0.2f, 52}));
    EXPECT_EQ(Runner().GetTransform().GetParent(), &Level().GetTransform());
    EXPECT_EQ(game.Game().GetEnumGameState(), EnumGameState::NoStart);
    game.RunFrames(1);
    EXPECT_FALSE(dead);

    // The countdown, read every frame: each step one second after the one before.
    std::vector<std::pair<std::string, double>> shown;
    // The log already holds the start sent at the top of the test, so the wait compares against
    // this count.
    const std::size_t startsBefore = game.Events().Count(EventEnum::GameStart);
    // The condition doubles as a sampler: it stores a text only when it differs from the last,
    // with the time of the frame that first showed it.
    ASSERT_TRUE(game.RunUntil([&] {
        if (Tips().IsCountDownShown() &&
            (shown.empty() || shown.back().first != Tips().GetCountDownText())) {
            shown.emplace_back(Tips().GetCountDownText(), Engine::Time::FrameTime());
            if (shown.size() == 1) {
                EXPECT_FALSE(LoadingShown());
                EXPECT_EQ(Runner().GetDiscNum(), startDiscs + 10);
            }
        }
        return game.Events().Count(EventEnum::GameStart) > startsBefore;
    }));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].first, "3");
    EXPECT_EQ(shown[1].first, "2");
    EXPECT_EQ(shown[2].first, "1");
    EXPECT_NEAR(shown[1].second - shown[0].second, 1.0, 1e-6);
    EXPECT_NEAR(shown[2].second - shown[1].second, 1.0, 1e-6);
    EXPECT_NEAR(game.Events().TimesOf(EventEnum::GameStart).back() - shown[2].second, 1.0, 1e-6);
    EXPECT_FALSE(Tips().IsCountDownShown());
    EXPECT_EQ(game.Game().GetEnumGameState(), EnumGameState::Playing);
    EXPECT_EQ(Runner().GetPlayerState(), PlayerState::Normal);
    EXPECT_EQ(Level().GetGold(), 4);  // the tally lives as long as the level
}

TEST_F(GameFlowTest, LoadingALevelCancelsAResurgenceInProgress) {
    EventUtil::SendMessage(EventEnum::GameStart);
    Runner().PlayerDead(false, EnumFailureReasons::NoGround);
    // Outlasts the one second between death and GameFail.
    game.RunSeconds(1.1);
    game.Game().Resurgence();
    game.RunSeconds(1.5);  // the countdown shows "3"
    ASSERT_TRUE(Tips().IsCountDownShown());
    const std::size_t starts = game.Events().Count(EventEnum::GameStart);
    game.Game().LoadLevelScene();
    EXPECT_FALSE(Tips().IsCountDownShown());
    game.RunUntilLevelReady();
    // Longer than the three seconds from "3" to GameStart, so a countdown still running would have
    // sent its start by now.
    game.RunSeconds(4);
    EXPECT_EQ(game.Events().Count(EventEnum::GameStart), starts);
    EXPECT_EQ(game.Game().GetEnumGameState(), EnumGameState::NoStart);
    EXPECT_EQ(game.GetScene().FindObjectsOfType<PlayerController>(true).size(), 1u);
}

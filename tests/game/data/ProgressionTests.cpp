// The progression operations on the real game scene and save store: gold, upgrades, the level
// number, disc skins, body skins and settings, each with what it saves and announces.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/animation/Animator.h"
#include "src/core/CommEnum.h"
#include "src/feedback/AudioManager.h"
#include "src/player/FollowCtrl.h"
#include "src/player/PlayerController.h"
#include "tests/support/GameHarness.h"

using namespace Brawnlane;
using TestSupport::GameHarness;

namespace {

constexpr const char* kRecordKey = "Brawnlane_PlayerData";

// GoogleTest makes a new fixture object for each test, so each one has its own harness and starts
// with nothing saved.
class ProgressionTest : public ::testing::Test {
protected:
    // The fallback cannot be mistaken for a record, since a stored record begins with a brace.
    std::string Stored() { return game.Store().GetString(kRecordKey, "<none>"); }
    /// Saves the record as it is, so later tests can see whether an operation saved.
    void SaveNow() { game.Data().OpenOrCloseVibration(game.Record().IsVibration); }
    // AddGold takes a difference, so the wanted amount is reached from whatever the record holds:
    // from 500 to 99 it adds -401.
    void SetGold(int gold) { game.Data().AddGold(gold - game.Record().Gold); }

    GameHarness game;
};

}  // namespace

TEST_F(ProgressionTest, GoldNeverGoesBelowZeroAndOnlySavedGoldPays) {
    SetGold(500);
    game.Data().AddGold(-99999999);
    EXPECT_EQ(game.Record().Gold, 0);
    EXPECT_NE(Stored().find("\"Gold\":0,"), std::string::npos);

    game.RunUntilLevelReady();
    SetGold(99);
    game.Game().AddLevelGold(50);
    // 99 saved plus 50 earned in the level are shown as 149, yet the price of 100 is refused
    // below, because CostGold counts only the saved 99.
    EXPECT_EQ(game.Data().GetPlayerGold(), 149);
    // Text and event count are noted first, to show that a refused payment neither saves nor
    // announces anything.
    const std::string before = Stored();
    const std::size_t goldEvents = game.Events().Count(EventUIEnum::UpdateGoldText);
    EXPECT_FALSE(game.Data().CostGold(100));
    EXPECT_EQ(game.Record().Gold, 99);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(game.Events().Count(EventUIEnum::UpdateGoldText), goldEvents);
    // A price equal to the gold held is accepted and leaves 0.
    EXPECT_TRUE(game.Data().CostGold(99));
    EXPECT_EQ(game.Record().Gold, 0);
    EXPECT_EQ(game.Events().Count(EventUIEnum::UpdateGoldText), goldEvents + 1);
}

TEST_F(ProgressionTest, UpgradeSpendsTheRowPriceAndRefillsTheRunner) {
    game.RunUntilLevelReady();
    const auto& table = DataManager::GetPlayerLevelCfgDic();
    game.Record().MuscleLevel = 3;
    // The price stands in the row of the current level, not of the one being bought: going from 3
    // to 4 costs the price of row 3 and leaves the extra 50.
    SetGold(table.at(3).Price + 50);
    ASSERT_TRUE(game.Data().UpPlayerLevel(true));
    EXPECT_EQ(game.Record().Gold, 50);
    EXPECT_EQ(game.Record().MuscleLevel, 4);
    EXPECT_NE(Stored().find("\"MuscleLevel\":4,"), std::string::npos);
    // The runner is refilled at once to the value in the row of the new level.
    EXPECT_EQ(game.Game().PlayerCtrl->GetDiscNum(), table.at(4).MuscleLevel);

    game.Record().MuscleLimitLevel = 2;
    // One coin short of the price, the closest amount that must be refused.
    SetGold(table.at(2).Price - 1);
    EXPECT_FALSE(game.Data().UpPlayerLevel(false));
    EXPECT_EQ(game.Record().MuscleLimitLevel, 2);

    game.Record().MuscleLevel = DataManager::GetMaxPlayerLevel();
    SetGold(1000000);
    EXPECT_FALSE(game.Data().UpPlayerLevel(true));  // the top row costs -1: nothing to buy
    EXPECT_EQ(game.Record().Gold, 1000000);

    game.Data().Debug_ClearPlayerLevel();
    EXPECT_EQ(game.Record().MuscleLevel, 1);
    EXPECT_EQ(game.Record().MuscleLimitLevel, 1);
    EXPECT_EQ(game.Game().PlayerCtrl->GetDiscNum(), table.at(1).MuscleLevel);
}

TEST_F(ProgressionTest, LevelNumberIsSavedAndAnnounced) {
    game.Data().NextLevel();
    game.Data().NextLevel();
    // A new record starts at level 0, so two steps give 2, each with its own event.
    EXPECT_EQ(game.Record().Level, 2);
    EXPECT_NE(Stored().find("\"Level\":2,"), std::string::npos);
    EXPECT_EQ(game.Events().Count(EventUIEnum::UpdateLevelText), 2u);
    game.Data().UpdateLevel(17);
    EXPECT_EQ(game.Record().Level, 17);
    // The level number stays in the range the game shows, however it is reached.
    game.Data().UpdateLevel(2147483647);
    EXPECT_EQ(game.Record().Level, PlayerDataEntity::kMaxLevel);
    // At the top the step has no effect, so the number can neither pass the limit nor overflow.
    game.Data().NextLevel();
    EXPECT_EQ(game.Record().Level, PlayerDataEntity::kMaxLevel);
    EXPECT_NE(Stored().find("\"Level\":99999,"), std::string::npos);
    game.Data().UpdateLevel(-5);
    EXPECT_EQ(game.Record().Level, 0);
}

TEST_F(ProgressionTest, DiscSkinSelectionUnlockAndUndo) {
    game.RunFrames(1);  // the start step applies the saved skin
    EXPECT_EQ(DataManager::GetPlayerDiscSkin().Id, 1);
    EXPECT_TRUE(DataManager::GetPlayerDiscSkin().Prefab);
    // Puts a record in the store, so the comparison below is between two real texts.
    SaveNow();
    const std::string before = Stored();
    const std::size_t skinEvents = game.Events().Count(EventEnum::UpdateDiscSkin);

    game.Data().SelectedDiscSkin(4);  // not owned
    EXPECT_EQ(game.Record().SkinId, 1);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(game.Events().Count(EventEnum::UpdateDiscSkin), skinEvents);

    game.Data().UnLockDiscSkin(7);
    // Unlocking adds the skin at the end of the list and announces it, but does not put it on.
    EXPECT_EQ(game.Record().SkinList, (std::vector<int>{1, 7}));
    EXPECT_EQ(game.Record().SkinId, 1);
    EXPECT_EQ(game.Events().Count(EventEnum::UpdateDiscSkin), skinEvents + 1);

    game.Data().UnLockDiscSkin(2);
    game.Data().UnLockDiscSkin(4);
    // Two selections in a row, so undoing the second has skin 2 to go back to.
    game.Data().SelectedDiscSkin(2);
    game.Data().SelectedDiscSkin(4);
    EXPECT_EQ(DataManager::GetPlayerDiscSkin().Id, 4);
    game.Data().SelectLastSkin();
    EXPECT_EQ(game.Record().SkinId, 2);
    EXPECT_EQ(DataManager::GetPlayerDiscSkin().Id, 2);
    // Ids stay in the order in which they were unlocked, not sorted.
    EXPECT_NE(Stored().find("\"SkinList\":[1,7,2,4],\"SkinId\":2,"), std::string::npos);

    game.Data().Deubg_ClearDiscSkin();
    EXPECT_EQ(game.Record().SkinList, std::vector<int>{1});
    EXPECT_EQ(game.Record().SkinId, 1);
    game.Data().Deubg_UnLockDiscSkin();
    // The debug unlock adds a single skin, here 2, not the whole set.
    EXPECT_EQ(game.Record().SkinList, (std::vector<int>{1, 2}));
}

TEST_F(ProgressionTest, UndoWithoutAnEarlierSelectionKeepsTheSkin) {
    game.Data().SelectLastSkin();
    EXPECT_EQ(game.Record().SkinId, 1);
    // With nothing to go back to, the undo does not even save.
    EXPECT_EQ(Stored(), "<none>");
}

TEST_F(ProgressionTest, SkinToWinIsDrawnFromTheLockedProgressSkinsOnly) {
    std::set<int> progressSkins, videoSkins;
    for (const DiscSkinStruct& s : game.Data().GameDataCfg->DiscSkinStructs)
        (s.IsAds ? videoSkins : progressSkins).insert(s.Id);
    // More than two, so that at least two are left to draw from once skin 1 is taken out.
    ASSERT_GT(progressSkins.size(), 2u);
    ASSERT_FALSE(videoSkins.empty());

    std::set<int> drawn;
    // Many draws, because the comparison below needs each locked skin to turn up at least once.
    // Being equal, the sets also show that no owned or video skin was drawn.
    for (int i = 0; i < 200; ++i)
        drawn.insert(game.Data().GetNoHaveSkinId());
    std::set<int> lockedProgress = progressSkins;
    lockedProgress.erase(1);
    EXPECT_EQ(drawn, lockedProgress);

    for (int id : lockedProgress)
        game.Data().UnLockDiscSkin(id);
    EXPECT_EQ(game.Data().GetNoHaveSkinId(), -1);  // the video skins are still locked
}

TEST_F(ProgressionTest, VideosUnlockABodySkinOnTheThirdAndOnlyThenSave) {
    game.RunUntilLevelReady();
    // The calls below are counted out for three videos, so another setting must stop the test
    // here.
    ASSERT_EQ(game.Data().GameDataCfg->BodySkinAdsCount, 3);
    SaveNow();
    const std::string before = Stored();
    EXPECT_FALSE(game.Data().AddAdsBodySkinStep(5));
    EXPECT_FALSE(game.Data().AddAdsBodySkinStep(5));
    EXPECT_EQ(Stored(), before);
    // The views are counted in the record in memory, although the stored text has not changed yet.
    EXPECT_EQ(game.Data().GetAdsBodySkinViewCount(5), 2);

    // The third view reaches the required count: the skin is unlocked, put on and saved in one go,
    // together with the count of 3.
    EXPECT_TRUE(game.Data().AddAdsBodySkinStep(5));
    EXPECT_EQ(game.Record().BodySkinList, (std::vector<int>{1, 5}));
    EXPECT_EQ(game.Record().BodySkinId, 5);
    EXPECT_EQ(game.Data().GetAdsBodySkinViewCount(5), 3);
    EXPECT_NE(Stored().find("\"BodySkinList\":[1,5],\"BodySkinId\":5,\"AdsSkinList\":{\"5\":3}"),
              std::string::npos)
        << Stored();
    ASSERT_TRUE(game.Game().PlayerCtrl->BipTrans);
    EXPECT_EQ(game.Game().PlayerCtrl->BipTrans->GetName(), "BodySkin5");
    int models = 0;  // the old model is gone, the new one took its place
    const Engine::Transform& runner = game.Game().PlayerCtrl->GetTransform();
    // A body model is recognised among the runner's direct children by its Animator.
    for (std::size_t i = 0; i < runner.GetChildCount(); ++i)
        models += runner.GetChild(i)->GetGameObject().GetComponent<Engine::Animator>() ? 1 : 0;
    EXPECT_EQ(models, 1);
    // The runner took the new model's animator and hand, and the barbell follows that hand.
    PlayerController& player = *game.Game().PlayerCtrl;
    EXPECT_EQ(player.PlayerAnimator.Get(),
              player.BipTrans->GetGameObject().GetComponent<Engine::Animator>());
    ASSERT_TRUE(player.NewBarbellPoint);
    EXPECT_TRUE(player.NewBarbellPoint->IsChildOf(*player.BipTrans));
    EXPECT_EQ(player.BarbellFollowCtrl->GetTarget(), player.NewBarbellPoint.Get());
}

TEST_F(ProgressionTest, WearingTheWornBodySkinSavesNothing) {
    // Unlike a disc skin, an unlocked body skin is put on at once, so selecting 3 next changes
    // nothing.
    game.Data().UnLockBodySkin(3);
    const std::string before = Stored();
    game.Data().SelectedBodySkin(3);
    game.Data().SelectedBodySkin(9);  // not owned
    EXPECT_EQ(Stored(), before);
    // Skin 1 is owned but not worn, so this is a real change and is saved.
    game.Data().SelectedBodySkin(1);
    EXPECT_EQ(game.Record().BodySkinId, 1);
    EXPECT_NE(Stored(), before);
}

TEST_F(ProgressionTest, SettingsAreSavedAndSoundIsApplied) {
    game.RunFrames(1);
    ASSERT_NE(AudioManager::Instance(), nullptr);
    EXPECT_TRUE(AudioManager::Instance()->IsAudioOpen());
    // Takes effect at once: no frame is run before the check.
    game.Data().OpenOrCloseAudio(false);
    EXPECT_FALSE(AudioManager::Instance()->IsAudioOpen());
    game.Data().OpenOrCloseVibration(false);
    // The two settings are neighbours in the stored text, so one search covers both.
    EXPECT_NE(Stored().find("\"IsAudio\":false,\"IsVibration\":false"), std::string::npos);
}

// The shop, the settings and the debug tools on the real game scene, save store and local ad
// service: the shop's tabs, cells and purchases (gold and videos, the reward bound to the skin it
// was asked for, a late reward for a skin owned meanwhile), the settings' switches through a
// restart and to the vibration bridge, the debug panel's buttons and level entry, and the frame
// meter.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/AdVideoOverlay.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/LocalAdService.h"
#include "engine/render/Screen.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSystem.h"
#include "src/core/EditorAttributes.h"
#include "src/feedback/AudioManager.h"
#include "src/services/AdNetworkManager.h"
#include "src/services/AdsManager.h"
#include "src/services/TouchCo.h"
#include "src/ui/BodySkinItem.h"
#include "src/ui/DebugPanel.h"
#include "src/ui/FPSDisplay.h"
#include "src/ui/MainPanel.h"
#include "src/ui/SettingPanel.h"
#include "src/ui/ShopItem.h"
#include "src/ui/ShopPanel.h"
#include "src/ui/Test.h"
#include "src/ui/UIManager.h"
#include "tests/support/GameHarness.h"

using namespace Engine;
using namespace Brawnlane;
using TestSupport::GameHarness;

namespace {

// The load delay leaves a gap between asking for a video and its start. The tests that tap another
// skin, or unlock the same one, a frame after the request depend on that gap.
Brawnlane::LaunchOptions Options(bool debug = false) {
    Brawnlane::LaunchOptions o =
        debug ? GameHarness::DebugOptions() : GameHarness::DefaultOptions();
    o.AdMode = "ok";
    o.AdLoadDelay = 0.5;
    return o;
}

// A list without a value counts as owning nothing, so callers can pass the record's optional lists
// unchecked.
bool Owns(const std::optional<std::vector<int>>& list, int id) {
    return list && std::ranges::find(*list, id) != list->end();
}

/// The game with its first level ready and the ad service answering.
struct ShopGame : GameHarness {
    // Returns only once the level is ready and the ad service has finished its initialisation, so
    // a test can ask for a video at once. Failure is thrown because GoogleTest's fatal assertions
    // cannot be used in a constructor.
    explicit ShopGame(bool debug = false) : GameHarness({}, Options(debug)) {
        RunUntilLevelReady();
        if (!RunFramesUntil([] { return AdNetworkManager::Instance()->IsInitFinished(); }, 120))
            throw std::runtime_error("the ad service did not answer its initialisation");
    }
    /// Frames, not game time: game time stands still under a video.
    template <typename Pred>
    bool RunFramesUntil(Pred done, int maxFrames = 1200) {
        // The condition is asked before each frame, so one that already holds costs no frame and
        // leaves the game untouched.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            RunFrames(1);
        }
        // Asked once more after the last frame: with maxFrames at 300 the condition is checked up
        // to 301 times around 300 frames, and a change made by the final frame still counts.
        return done();
    }
    // There may be no overlay, so the pointer is tested before it is used; no overlay means
    // nothing plays.
    bool Playing() { return Ads().GetOverlay() && Ads().GetOverlay()->IsPlaying(); }
    /// Waits for the video asked for to load, play and end.
    void WatchVideo() {
        // The start has to be waited for first. While the video is still loading nothing plays, so
        // the second wait alone would be satisfied at once and return before the video had begun.
        if (!RunFramesUntil([&] { return Playing(); }, 300))
            throw std::runtime_error("no video played");
        if (!RunFramesUntil([&] { return !Playing(); }, 1200))
            throw std::runtime_error("the video did not end");
        // Two further frames let work that follows the end of the video finish before the caller
        // checks its results.
        RunFrames(2);
    }
    // Shows the panel only when it is hidden. Body and Disc come through here on every call, and a
    // fresh Show opens on the disc tab, so showing it each time could undo the tab a test has
    // chosen. The panel is looked up anew each time, so this also works after a restart.
    ShopPanel& Shop() {
        ShopPanel& shop = *UIManager::Instance()->ShopPanel;
        if (!shop.GetGameObject().IsActiveSelf()) {
            shop.Show();
            RunFrames(1);
        }
        return shop;
    }
    // Skin ids start at 1 and the cells stand in id order, so skin 5 is cell 4. An id of 0 or one
    // past the last cell makes at() throw instead of reading outside the list.
    BodySkinItem& Body(int id) { return *Shop().GetBodySkinItems().at(id - 1); }
    ShopItem& Disc(int id) { return *Shop().GetDiscShopItems().at(id - 1); }
    // Not a plain getter: it restarts the game and loads the level, so the gold returned has been
    // through the store. Afterwards Record() is the reloaded record, while panel and cell
    // references taken earlier belong to the scene before the restart and must not be used.
    int StoredGold() {
        Restart();
        RunUntilLevelReady();
        return Record().Gold;
    }
    /// Whether `img` shows the sprite asset at `path`.
    static bool Shows(const Image& img, const char* path) {
        // Compares sprite pointers, which relies on the asset database handing out the same object
        // for the same path. The first test keeps an image without a sprite from matching a load
        // that found nothing.
        return img.GetSprite() && img.GetSprite() == AssetDatabase::Load<Sprite>(path);
    }
};

}  // namespace

// [SECTION] Shop

TEST(Shop, OpensOnTheDiscTabAndTheTabsSwitchPagesAndThePreview) {
    ShopGame game;
    ShopPanel& shop = game.Shop();
    EXPECT_EQ(shop.GetTabIndex(), 0);
    EXPECT_TRUE(shop.TabGOs[0]->IsActiveSelf());
    EXPECT_FALSE(shop.TabGOs[1]->IsActiveSelf());
    EXPECT_EQ(shop.TabImages[0]->GetSprite(), shop.SelectedTabSprite);
    EXPECT_EQ(shop.TabImages[1]->GetSprite(), shop.UnSelectedTabSprite);
    // The disc cells, in configuration order: 1 owned and equipped with its picture, 2 to 6
    // padlocks, 7 and 8 video skins with their pictures and ▶ badges.
    struct DiscCase {
        int Id;
        bool Selected, Badge;
        const char* Sprite;
    };
    // A sample of the eight cells: the equipped one, the first and last padlock and both video
    // skins.
    const DiscCase discs[] = {
        {1, true, false, "UI/Sprites/Skins/Disc1"}, {2, false, false, "UI/Sprites/LockDisc"},
        {6, false, false, "UI/Sprites/LockDisc"},   {7, false, true, "UI/Sprites/Skins/Disc7"},
        {8, false, true, "UI/Sprites/Skins/Disc8"},
    };
    for (const DiscCase& c : discs) {
        SCOPED_TRACE(c.Id);
        ShopItem& cell = game.Disc(c.Id);
        EXPECT_EQ(cell.Id(), c.Id);
        EXPECT_EQ(cell.SelectedImgObj->IsActiveSelf(), c.Selected);
        EXPECT_EQ(cell.AdsImgObj->IsActiveSelf(), c.Badge);
        EXPECT_TRUE(game.Shows(*cell.ShopImg, c.Sprite));
        // The picture's rectangle takes the size of whichever sprite it shows, padlock or skin.
        EXPECT_EQ(cell.ShopImg->GetRectTransform().GetSize(), cell.ShopImg->GetSprite()->Size);
    }

    // An index without a tab changes nothing.
    for (int bad : {-1, 2, 7}) {
        // One below the first tab, one just past the last of the two, and one far outside.
        shop.BtnEvent_UpdateTabs(bad);
        EXPECT_EQ(shop.GetTabIndex(), 0) << bad;
        EXPECT_TRUE(shop.TabGOs[0]->IsActiveSelf()) << bad;
    }

    // The hero tab previews the worn skin, the buy button hidden.
    shop.BtnEvent_UpdateTabs(1);
    EXPECT_FALSE(shop.TabGOs[0]->IsActiveSelf());
    EXPECT_TRUE(shop.TabGOs[1]->IsActiveSelf());
    EXPECT_EQ(shop.TabImages[1]->GetSprite(), shop.SelectedTabSprite);
    // Fatal, because the lines below go through this pointer.
    ASSERT_NE(shop.GetCurBodySkinItem(), nullptr);
    EXPECT_EQ(shop.GetCurBodySkinItem()->Id(), 1);
    EXPECT_FALSE(shop.BodySkinBuyBtnGO->IsActiveSelf());
    EXPECT_TRUE(game.Shows(*shop.HeroShowImg, "UI/Sprites/Skins/Body1Show"));
    EXPECT_TRUE(game.Shows(*game.Body(3).BodyImg, "UI/Sprites/Skins/Body3Item"));

    // A tap on a locked gold skin previews it and offers it; the tick stays on the worn one.
    game.Body(3).BtnEvent_Selected();
    // The tap takes effect inside the handler; no frame is run before these checks.
    EXPECT_EQ(shop.GetCurBodySkinItem()->Id(), 3);
    EXPECT_TRUE(shop.BodySkinBuyBtnGO->IsActiveSelf());
    EXPECT_TRUE(shop.BuyGoldBtn->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(shop.BuyVideoBtn->GetGameObject().IsActiveSelf());
    EXPECT_EQ(shop.BuyPriceText->GetText(), "1000");
    EXPECT_TRUE(game.Shows(*shop.HeroShowImg, "UI/Sprites/Skins/Body3Show"));
    EXPECT_TRUE(game.Body(3).SelectImgGO->IsActiveSelf());
    EXPECT_FALSE(game.Body(1).SelectImgGO->IsActiveSelf());
    EXPECT_TRUE(game.Body(1).EquipImgGO->IsActiveSelf());
    EXPECT_FALSE(game.Body(3).EquipImgGO->IsActiveSelf());
    EXPECT_TRUE(game.Body(3).PriceImgGO->IsActiveSelf());
    EXPECT_FALSE(game.Body(3).AdsImgGO->IsActiveSelf());
    // Previewing is kept apart from wearing: the record still names skin 1 although skin 3 is
    // selected.
    EXPECT_EQ(game.Record().BodySkinId, 1);

    // Hidden on the hero tab, it opens again on the disc tab.
    shop.Hide();
    game.RunFrames(1);
    shop.Show();
    EXPECT_EQ(shop.GetTabIndex(), 0);
    EXPECT_TRUE(shop.TabGOs[0]->IsActiveSelf());
    EXPECT_FALSE(shop.TabGOs[1]->IsActiveSelf());
}

// Counts the log lines of two refreshes, one from the tab switch and one from the tap on a cell.
TEST(Shop, EveryBodyCellRefreshWritesOneLogLine) {
    ShopGame game;
    ShopPanel& shop = game.Shop();
    // Capturing starts after the panel has opened, so lines written while it opened are not
    // counted.
    Log::Capture log;
    shop.BtnEvent_UpdateTabs(1);
    game.Body(4).BtnEvent_Selected();
    const auto lines = std::ranges::count_if(
        log.Lines(), [](const LogLine& l) { return l.Text.find("解锁状态：") == 0; });
    // Six body cells times two refreshes. A cell refreshed twice in one pass, or one left out,
    // changes the number.
    EXPECT_EQ(lines, 12);
    EXPECT_TRUE(log.Contains("解锁状态：False， 价格：2000"));
    // Only skin 1 is owned at the start, so the True line, with its price of 0, comes from that
    // cell.
    EXPECT_TRUE(log.Contains("解锁状态：True， 价格：0"));
}

// Buys skin 2, priced at 500, with gold one short, exact and ample, then checks the same result
// again after a restart.
TEST(Shop, AGoldSkinIsBoughtWithSavedGoldInOneSave) {
    struct Case {
        int Gold;
        bool Bought;
    };
    // 499 is refused and stays 499, 500 buys and leaves 0, 900 buys and leaves 400. Each case
    // starts its own game, so no purchase carries over into the next.
    for (const Case c : {Case{499, false}, Case{500, true}, Case{900, true}}) {
        SCOPED_TRACE(c.Gold);
        ShopGame game;
        game.Data().AddGold(c.Gold);
        ShopPanel& shop = game.Shop();
        shop.BtnEvent_UpdateTabs(1);
        game.Body(2).BtnEvent_Selected();
        // Short gold greys the button; a press (the handler itself) still changes nothing.
        EXPECT_EQ(shop.BuyGoldBtn->IsInteractable(), c.Bought);
        // Calls the handler directly, which passes by the greyed button, so the handler's own
        // check of the gold is what refuses the 499 case.
        shop.BtnEvent_BuyBodySkin();
        EXPECT_EQ(Owns(game.Record().BodySkinList, 2), c.Bought);
        EXPECT_EQ(game.Record().BodySkinId, c.Bought ? 2 : 1);
        EXPECT_EQ(game.Record().Gold, c.Bought ? c.Gold - 500 : c.Gold);
        EXPECT_EQ(shop.BodySkinBuyBtnGO->IsActiveSelf(), !c.Bought);
        EXPECT_EQ(game.Body(2).EquipImgGO->IsActiveSelf(), c.Bought);
        EXPECT_EQ(game.Body(2).PriceImgGO->IsActiveSelf(), !c.Bought);
        // What the store holds after a restart: the gold and the skin together.
        const int stored = game.StoredGold();
        // The restart comes last because it replaces the scene that `shop` belongs to. In the
        // refused case the store holds 499, since AddGold saves by itself.
        EXPECT_EQ(stored, c.Bought ? c.Gold - 500 : c.Gold);
        EXPECT_EQ(Owns(game.Record().BodySkinList, 2), c.Bought);
        EXPECT_EQ(game.Record().BodySkinId, c.Bought ? 2 : 1);
    }
}

// The selected skin costs 500. Going from 0 to 500 enables the button and dropping to 499 disables
// it again, without a new tap or a frame in between.
TEST(Shop, TheBuyButtonFollowsTheGold) {
    ShopGame game;
    ShopPanel& shop = game.Shop();
    shop.BtnEvent_UpdateTabs(1);
    game.Body(2).BtnEvent_Selected();
    EXPECT_FALSE(shop.BuyGoldBtn->IsInteractable());
    game.Data().AddGold(500);
    EXPECT_TRUE(shop.BuyGoldBtn->IsInteractable());
    game.Data().AddGold(-1);
    EXPECT_FALSE(shop.BuyGoldBtn->IsInteractable());
}

// Follows skin 5 from 0/3 to owned and worn, with the selection moved to skin 6 during the first
// load to show that the reward belongs to the request and not to the selection.
TEST(Shop, AVideoSkinNeedsItsThreeVideosAndEachCountsForTheSkinAskedFor) {
    ShopGame game;
    ShopPanel& shop = game.Shop();
    shop.BtnEvent_UpdateTabs(1);
    game.Body(5).BtnEvent_Selected();
    EXPECT_TRUE(shop.BuyVideoBtn->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(shop.BuyGoldBtn->GetGameObject().IsActiveSelf());
    EXPECT_EQ(shop.BuyAdsText->GetText(), "0/3");

    // The first video; while it loads the player looks at skin 6, another video skin.
    shop.BtnEvent_BuyBodySkin();
    // One frame passes with the request under way before the selection changes; the load delay
    // keeps the video from having finished by then.
    game.RunFrames(1);
    game.Body(6).BtnEvent_Selected();
    game.WatchVideo();
    EXPECT_EQ(game.Data().GetAdsBodySkinViewCount(5), 1);
    EXPECT_EQ(game.Data().GetAdsBodySkinViewCount(6), 0);
    EXPECT_FALSE(Owns(game.Record().BodySkinList, 5));
    EXPECT_EQ(game.Body(5).AdsText->GetText(), "1/3");
    EXPECT_TRUE(game.Body(5).AdsImgGO->IsActiveSelf());
    // The button shows skin 5's count although skin 6 was tapped last; skin 6's own count would
    // read 0/3.
    EXPECT_EQ(shop.BuyAdsText->GetText(), "1/3");
    // Both the request and the finished video leave an entry in the analytics trail.
    const auto trail = game.Analytics().GetCalls();
    EXPECT_TRUE(std::ranges::any_of(
        trail, [](const AnalyticsCall& c) { return c.Text("汇总") == "人物皮肤start"; }));
    EXPECT_TRUE(std::ranges::any_of(
        trail, [](const AnalyticsCall& c) { return c.Text("汇总") == "人物皮肤success"; }));

    // Two more: owned, worn, its badge gone.
    for (int i = 0; i < 2; ++i) {
        // Skin 5 is selected before each purchase, since the buy button acts on the selected skin.
        // With the first video this makes 1 + 2 = 3 views.
        game.Body(5).BtnEvent_Selected();
        shop.BtnEvent_BuyBodySkin();
        game.WatchVideo();
    }
    EXPECT_TRUE(Owns(game.Record().BodySkinList, 5));
    EXPECT_EQ(game.Record().BodySkinId, 5);
    EXPECT_FALSE(game.Body(5).AdsImgGO->IsActiveSelf());
    EXPECT_TRUE(game.Body(5).EquipImgGO->IsActiveSelf());
    EXPECT_FALSE(shop.BodySkinBuyBtnGO->IsActiveSelf());
    EXPECT_EQ(game.Data().GetAdsBodySkinViewCount(6), 0);
}

// With no ad to show, the request brings neither a view nor a change of the button's text.
TEST(Shop, AVideoSkinNotWatchedCountsNothing) {
    ShopGame game;
    game.Ads().SetMode(LocalAdMode::NoFill);
    ShopPanel& shop = game.Shop();
    shop.BtnEvent_UpdateTabs(1);
    game.Body(6).BtnEvent_Selected();
    shop.BtnEvent_BuyBodySkin();
    // WatchVideo would throw here because no video ever plays, so a fixed number of frames is run,
    // as many as WatchVideo allows for a start.
    game.RunFrames(300);
    EXPECT_EQ(game.Data().GetAdsBodySkinViewCount(6), 0);
    EXPECT_EQ(shop.BuyAdsText->GetText(), "0/3");
}

TEST(Shop, AVideoDiscSkinIsOwnedAfterOneVideoAndEquippedByTheNextTap) {
    ShopGame game;
    ShopPanel& shop = game.Shop();
    ShopItem& seven = game.Disc(7);
    // The same handler serves both taps: for a video skin not yet owned it asks for a video, and
    // once the skin is owned it equips it.
    seven.SelectedShopItem();
    game.WatchVideo();
    EXPECT_TRUE(Owns(game.Record().SkinList, 7));
    EXPECT_EQ(game.Record().SkinId, 1) << "owned, not equipped";
    EXPECT_FALSE(seven.AdsImgObj->IsActiveSelf());
    EXPECT_FALSE(seven.SelectedImgObj->IsActiveSelf());
    seven.SelectedShopItem();
    EXPECT_EQ(game.Record().SkinId, 7);
    EXPECT_TRUE(seven.SelectedImgObj->IsActiveSelf());
    EXPECT_FALSE(game.Disc(1).SelectedImgObj->IsActiveSelf());
    EXPECT_FALSE(game.Playing()) << "an owned skin is equipped, no video";

    // A tap on a skin won through the progress does nothing.
    game.Disc(3).SelectedShopItem();
    // Time for a video to appear, had the tap asked for one, before checking that none plays.
    game.RunFrames(120);
    EXPECT_FALSE(game.Playing());
    EXPECT_FALSE(Owns(game.Record().SkinList, 3));
    EXPECT_EQ(shop.GetTabIndex(), 0);
}

// The list of owned skins must hold each id once, even when a skin is unlocked between the request
// and its reward.
TEST(Shop, ALateDiscRewardForASkinOwnedMeanwhileAddsNothing) {
    ShopGame game;
    game.Shop();
    game.Disc(8).SelectedShopItem();
    game.RunFrames(1);
    // Owned by another way while the video loads.
    game.Data().UnLockDiscSkin(8);
    game.WatchVideo();
    // Counts the entries for skin 8: 2 would mean the reward had added it a second time.
    EXPECT_EQ(std::ranges::count(*game.Record().SkinList, 8), 1);
}

// Unlocks a padlock skin and a video skin, clears both, and checks that each cell returns to its
// own locked look: the padlock for disc 2, the picture with its badge for disc 7.
TEST(Shop, ACellOfASkinNoLongerOwnedLooksAsBeforeOwningIt) {
    ShopGame game(true);
    game.Shop();
    game.Data().UnLockDiscSkin(2);
    game.Data().UnLockDiscSkin(7);
    EXPECT_TRUE(game.Shows(*game.Disc(2).ShopImg, "UI/Sprites/Skins/Disc2"));
    EXPECT_FALSE(game.Disc(7).AdsImgObj->IsActiveSelf());
    game.Data().Deubg_ClearDiscSkin();
    EXPECT_TRUE(game.Shows(*game.Disc(2).ShopImg, "UI/Sprites/LockDisc"));
    // The size has to go back together with the sprite, or the padlock would be drawn in the
    // rectangle of the skin's picture.
    EXPECT_EQ(game.Disc(2).ShopImg->GetRectTransform().GetSize(), Vector2(170, 170));
    EXPECT_FALSE(game.Disc(2).IsUnLock());
    EXPECT_TRUE(game.Disc(7).AdsImgObj->IsActiveSelf());
    EXPECT_TRUE(game.Shows(*game.Disc(7).ShopImg, "UI/Sprites/Skins/Disc7"));
    // Skin 1 survives the clearing and is still the equipped one.
    EXPECT_TRUE(game.Disc(1).SelectedImgObj->IsActiveSelf());
}

// [SECTION] Settings

TEST(Settings, SoundOffIsSavedAppliedAndShownAfterARestart) {
    ShopGame game;
    SettingPanel& settings = *UIManager::Instance()->SettingPanel;
    settings.Show();
    game.RunFrames(1);
    EXPECT_TRUE(settings.SoundToggle->IsOn());
    AudioSource& click = *AudioManager::Instance()->BtnAudio;
    // The player flips the switch: it clicks like a button, then the sounds go off.
    click.Stop();
    // The vibration switch goes first, while the sounds are still on. Turning the sound off
    // disables this audio source, so the click could no longer be heard on it. Stopping it
    // beforehand makes sure that the playing comes from the switch.
    settings.VibrationToggle->SetIsOn(false);
    EXPECT_TRUE(click.IsPlaying()) << "a switch clicks";
    settings.SoundToggle->SetIsOn(false);
    EXPECT_FALSE(game.Record().IsAudio);
    EXPECT_FALSE(click.IsEnabled());
    game.Restart();
    game.RunUntilLevelReady();
    EXPECT_FALSE(game.Record().IsAudio);
    EXPECT_FALSE(AudioManager::Instance()->BtnAudio->IsEnabled());
    // The restart builds the panel anew, so it is fetched again instead of reusing `settings`.
    SettingPanel& again = *UIManager::Instance()->SettingPanel;
    again.Show();
    game.RunFrames(1);
    EXPECT_FALSE(again.SoundToggle->IsOn());
    EXPECT_FALSE(again.VibrationToggle->IsOn());
}

TEST(Settings, VibrationOffMakesNoBridgeCallAndOnBuzzesOnce) {
    ShopGame game;
    auto bridge = std::make_unique<DesktopAndroidBridge>();
    // The bridge is about to be moved into AndroidBridge, which then owns it. This reference stays
    // valid only until another bridge is set, as happens at the end of the test.
    DesktopAndroidBridge& calls = *bridge;
    AndroidBridge::Set(std::move(bridge));
    game.Record().IsVibration = true;
    SettingPanel& settings = *UIManager::Instance()->SettingPanel;
    settings.Show();
    game.RunFrames(1);
    // Showing the saved choice fires nothing: no buzz.
    EXPECT_TRUE(calls.Calls.empty());
    settings.VibrationToggle->SetIsOn(false);
    EXPECT_FALSE(game.Record().IsVibration);
    game.Game().Vibration(50);
    game.RunSeconds(0.5);
    game.Game().Vibration(50);
    EXPECT_TRUE(calls.Calls.empty());
    game.RunSeconds(0.5);
    settings.VibrationToggle->SetIsOn(true);
    // Fatal, because the next checks index into the list. Exactly one call also shows that the two
    // requests made while vibration was off were not kept and sent later.
    ASSERT_EQ(calls.Calls.size(), 1u);
    EXPECT_EQ(calls.Calls[0].Method, "Vibrator");
    ASSERT_EQ(calls.Calls[0].Args.size(), 1u);
    EXPECT_EQ(std::get<int>(calls.Calls[0].Args[0]), SettingPanel::kVibrationOnMs);
    EXPECT_EQ(SettingPanel::kVibrationOnMs, 20);
    EXPECT_TRUE(game.Record().IsVibration);
    // Puts in a bridge with an empty call list for later tests. It destroys the one `calls` refers
    // to, so nothing may read `calls` after this.
    AndroidBridge::Set(std::make_unique<DesktopAndroidBridge>());
}

// [SECTION] Debug panel and frame meter

TEST(DebugTools, ThePanelHidesAtStartAndAfterEveryLevelLoad) {
    ShopGame game(true);
    UIManager& ui = *UIManager::Instance();
    // Two separate objects: DebugPanelGO, which also carries the frame meter, is active in debug
    // mode, while the panel itself starts hidden.
    EXPECT_TRUE(ui.DebugPanelGO->IsActiveSelf());
    DebugPanel& panel = *ui.DebugPanel;
    EXPECT_FALSE(panel.GetGameObject().IsActiveSelf());
    panel.Show();
    panel.LevelInput->SetText("3");
    panel.LoadLevel();
    game.RunUntilLevelReady();
    EXPECT_EQ(game.Record().Level, 3);
    EXPECT_FALSE(panel.GetGameObject().IsActiveSelf());
}

TEST(DebugTools, LoadLevelTakesOnlyALevelNumberFromZeroTo99999) {
    struct Case {
        const char* Text;
        int Level;  ///< saved afterwards; -1: unchanged and nothing loads
    };
    const Case cases[] = {
        {"7", 7}, {"0", 0},       {"99999", 99999}, {"-3", -1}, {"abc", -1}, {"99999999999", -1},
        {"", -1}, {"100000", -1},
    };
    ShopGame game(true);
    DebugPanel& panel = *UIManager::Instance()->DebugPanel;
    panel.Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // Back to level 2 before every case. None of the accepted texts means 2, so a level of 2
        // afterwards shows that the text was refused.
        game.Data().UpdateLevel(2);
        const std::size_t loads = game.Events().Count(EventEnum::InitLevelScene);
        // Typed text goes through the field's filter (digits and one leading minus); the
        // parser sees every text as well.
        panel.LevelInput->SetText(c.Text);
        // A refused text gives no value, which is mapped to -1 to match the table. That cannot
        // hide a valid result, because levels start at 0.
        EXPECT_EQ(DebugPanel::ParseLevel(c.Text).value_or(-1), c.Level);
        panel.LoadLevel();
        if (c.Level < 0) {
            EXPECT_EQ(game.Record().Level, 2);
            // Frames for a load to begin, had one been asked for, before the count is compared.
            game.RunFrames(2);
            EXPECT_EQ(game.Events().Count(EventEnum::InitLevelScene), loads);
        } else {
            EXPECT_EQ(game.Record().Level, c.Level);
            game.RunUntilLevelReady();
            EXPECT_EQ(game.Events().Count(EventEnum::InitLevelScene), loads + 1);
            // The finished load has hidden the panel, so it is shown again for the next case.
            panel.Show();
        }
    }
}

TEST(DebugTools, TheButtonsDoWhatTheySay) {
    ShopGame game(true);
    DebugPanel& panel = *UIManager::Instance()->DebugPanel;
    panel.Show();
    game.Data().AddGold(123);
    panel.AddGold();
    panel.AddGold();
    // 123 plus two presses of 10000 each.
    EXPECT_EQ(game.Record().Gold, 20123);
    panel.ClearGold();
    EXPECT_EQ(game.Record().Gold, 0);

    game.Record().MuscleLevel = 5;
    game.Record().MuscleLimitLevel = 4;
    MainPanel& main = *UIManager::Instance()->MainPanel;
    // The record was changed directly, so the label is refreshed by hand to show 5. Without this
    // the missing 5 further down would prove nothing.
    main.UpdateLevelInfo();
    panel.ClearLevel();
    EXPECT_EQ(game.Record().MuscleLevel, 1);
    EXPECT_EQ(game.Record().MuscleLimitLevel, 1);
    EXPECT_NE(main.MuscleLevelText->GetText().find('1'), std::string::npos);
    EXPECT_EQ(main.MuscleLevelText->GetText().find('5'), std::string::npos);

    panel.UnLockDiscSkin();
    panel.UnLockDiscSkin();
    // Each press unlocks the next skin not yet owned: from {1} to {1, 2}, then to {1, 2, 3}.
    EXPECT_EQ(*game.Record().SkinList, (std::vector<int>{1, 2, 3}));
    panel.ClearDiscSkin();
    EXPECT_EQ(*game.Record().SkinList, (std::vector<int>{1}));
    EXPECT_EQ(game.Record().SkinId, 1);

    // Emptied so that the entry found below can only come from the button.
    game.Analytics().Clear();
    panel.BtnEvent_TestLevelStart();
    const auto calls = game.Analytics().GetCalls();
    EXPECT_TRUE(std::ranges::any_of(calls, [](const AnalyticsCall& c) {
        return c.Name == "MissionBegin" && c.Text("missionId") == "测试广告";
    }));

    // The ad mode button walks the local service's modes and names the current one.
    EXPECT_EQ(panel.AdModeText->GetText(), "Ad mode: ok");
    panel.BtnEvent_CycleAdMode();
    EXPECT_EQ(game.Ads().GetSettings().Mode, LocalAdMode::NoFill);
    EXPECT_EQ(panel.AdModeText->GetText(), "Ad mode: no-fill");
    // With the press above this makes six, which brings the mode round to Ok again. The test video
    // further down needs that mode to play.
    for (int i = 0; i < 5; ++i)
        panel.BtnEvent_CycleAdMode();
    EXPECT_EQ(game.Ads().GetSettings().Mode, LocalAdMode::Ok);

    // The test video: a request played through, its reward nothing.
    const int gold = game.Record().Gold;
    panel.BtnEvent_TestVideo();
    game.WatchVideo();
    EXPECT_EQ(game.Record().Gold, gold);
    const auto ads = game.Ads().GetCalls();
    EXPECT_TRUE(std::ranges::any_of(ads, [](const std::string& c) { return c.find("Show") == 0; }));
}

TEST(DebugTools, TheFrameMeterIsAStripOfTwoPercentWithTheSmoothedFrameTime) {
    // Two percent of the height with the fraction dropped: 1920 gives 38.4 and so 38, 960 gives
    // 19.2 and so 19.
    EXPECT_EQ(FPSDisplay::StripHeight(1920), 38);
    EXPECT_EQ(FPSDisplay::StripHeight(960), 19);
    // 0.02 s is 20 ms, and 1 / 0.02 is 50 frames a second.
    EXPECT_EQ(FPSDisplay::FormatText(0.02f), "20.0 ms (50 fps)");
    EXPECT_EQ(FPSDisplay::FormatText(1.0f / 60), "16.7 ms (60 fps)");
    // A frame time of zero has no frame rate, so a dash stands in place of the division.
    EXPECT_EQ(FPSDisplay::FormatText(0), "0.0 ms (— fps)");

    ShopGame game(true);
    // The screen and the input each keep their own size, so both are set here and both are put
    // back at the end for the tests that follow.
    Screen::SetSize(1080, 1920);
    Input::SetScreenSize({1080, 1920});
    FPSDisplay& display = *UIManager::Instance()->DebugPanelGO->GetComponent<FPSDisplay>();
    // Frames of 20 ms: the average settles there.
    for (int i = 0; i < 200; ++i)
        game.GetScene().Tick(0.02);
    EXPECT_NEAR(display.deltaTime, 0.02f, 1e-4f);
    UiDrawList list;
    UiSystem::Of(game.GetScene()).BuildDrawList(list);
    const UiQuad* meter = nullptr;
    // The meter is looked for among the overlay quads only. A negative TextIndex marks a quad
    // without text, so it is tested before it is used as an index.
    for (std::size_t i = list.OverlayStart; i < list.Quads.size(); ++i)
        if (const UiQuad& q = list.Quads[i];
            q.TextIndex >= 0 && list.Texts[q.TextIndex].Text.find(" ms (") != std::string::npos)
            meter = &q;
    ASSERT_NE(meter, nullptr);
    const UiTextRun& run = list.Texts[meter->TextIndex];
    EXPECT_EQ(run.Text, "20.0 ms (50 fps)");
    // The text is as tall as the strip, the 38 pixels of StripHeight(1920).
    EXPECT_EQ(run.PixelSize, 38);
    EXPECT_EQ(run.Anchor, TextAnchor::UpperLeft);
    EXPECT_EQ(meter->Tint, (Color{1, 0, 0, 1}));
    // The strip along the top: screen pixels, y up.
    EXPECT_EQ(meter->Corners[0], Vector2(0, 1920 - 38));
    EXPECT_EQ(meter->Corners[2], Vector2(1080, 1920));
    Input::SetScreenSize({Screen::kDefaultWidth, Screen::kDefaultHeight});
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

TEST(DebugTools, OutsideDebugModeTheToolsStayHiddenAndTheMeterDrawsNothing) {
    ShopGame game;
    EXPECT_FALSE(UIManager::Instance()->DebugPanelGO->IsActiveSelf());
    UiDrawList list;
    UiSystem::Of(game.GetScene()).BuildDrawList(list);
    // Every form of the meter's text ends in " fps)", the one with a dash included, so this finds
    // it whatever the frame time.
    for (const UiTextRun& run : list.Texts)
        EXPECT_EQ(run.Text.find(" fps)"), std::string::npos) << run.Text;
}

TEST(Settings, TheAboutTapButtonLiesUnseenOverTheTitle) {
    ShopGame game;
    SettingPanel& settings = *UIManager::Instance()->SettingPanel;
    settings.Show();
    game.RunFrames(1);
    Transform* title = settings.GetTransform().Find("Box/Title");
    ASSERT_NE(title, nullptr);
    const Vector3 centre = title->GetGameObject().GetComponent<RectTransform>()->GetPosition();
    // The ray is cast at the title's own position, and what it meets has to be the tap button and
    // not the title.
    GameObject* hit = UiSystem::Of(game.GetScene()).Raycast({centre.x, centre.y});
    ASSERT_NE(hit, nullptr);
    EXPECT_NE(hit->GetComponent<TouchCo>(), nullptr);
    // Fully transparent, yet it still takes the hit: the image has to stay in place for the button
    // to be tapped.
    EXPECT_EQ(hit->GetComponent<Image>()->GetColor().a, 0);
}

TEST(DebugTools, TheTestProbeLogsTheTouchMovementAndIsNotInTheGame) {
    ShopGame game(true);
    // Searches inactive children as well, and has to run before the probe is added to the scene
    // below.
    for (GameObject* object : game.GetScene().GetRootObjects())
        EXPECT_TRUE(object->GetComponentsInChildren<Brawnlane::Test>(true).empty())
            << object->GetName();
    game.GetScene().CreateGameObject("Probe").AddComponent<Brawnlane::Test>();
    Log::Capture log;
    Input::Drag({12, -3});
    game.RunFrames(1);
    EXPECT_TRUE(log.Contains("touch movement: (12, -3)"));
    // The movement lasts for one frame; without a new drag the next frame reports zero.
    game.RunFrames(1);
    EXPECT_TRUE(log.Contains("touch movement: (0, 0)"));
}

TEST(DebugTools, TheEditorAttributesLabelFieldsAndNothingElse) {
    ShopGame game;  // the game's types registered
    const TypeInfo* counter = TypeRegistry::Get().Find("CountingNumber");
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(counter->FindField("changeType"), nullptr);
    // The expected text is taken from the attribute itself, so this checks that the label is
    // passed on to the registered field.
    EXPECT_EQ(counter->FindField("changeType")->Label, EnumAttirbute("变化方式").name);
    EXPECT_EQ(counter->FindField("KeepTime")->Label, FieldNameLabelAttribute("停留时间").name);
    // A field without such an attribute has an empty label.
    EXPECT_EQ(TypeRegistry::Get().Find("ShopPanel")->FindField("TabGOs")->Label, "");
}

TEST(DebugTools, OpenPanelOpensItsPanelOnceTheFirstLevelIsReady) {
    struct Case {
        const char* Panel;
        bool Debug;
        const char* Shown;  ///< the panel open afterwards; "" none
    };
    const Case cases[] = {
        {"shop", false, "ShopPanel"},
        {"settings", false, "SettingPanel"},
        {"debug", true, "DebugPanel"},
        {"debug", false, ""},  // no debug tools without --debug
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Panel) + (c.Debug ? " --debug" : ""));
        Brawnlane::LaunchOptions o = Options(c.Debug);
        o.OpenPanel = c.Panel;
        // Built as a plain GameHarness, because ShopGame's constructor already runs until the
        // level is ready, and the check that the panel is still closed before then would come too
        // late.
        GameHarness game({}, o);
        UIManager& ui = *UIManager::Instance();
        EXPECT_FALSE(ui.ShopPanel->GetGameObject().IsActiveSelf());
        game.RunUntilLevelReady();
        game.RunFrames(2);
        const std::string shown = c.Shown;
        EXPECT_EQ(ui.ShopPanel->GetGameObject().IsActiveSelf(), shown == "ShopPanel");
        EXPECT_EQ(ui.SettingPanel->GetGameObject().IsActiveSelf(), shown == "SettingPanel");
        // IsActiveInHierarchy takes the parents into account too, which matters without debug
        // mode, where DebugPanelGO is switched off.
        EXPECT_EQ(ui.DebugPanel->GetGameObject().IsActiveInHierarchy(), shown == "DebugPanel");
        // Once: the next level load leaves the panels alone.
        ui.ShopPanel->Hide();
        ui.SettingPanel->Hide();
        // A second load reaches the same ready state as the first, so a panel that opened on every
        // load would show up here.
        game.Game().LoadLevelScene();
        game.RunUntilLevelReady();
        game.RunFrames(2);
        EXPECT_FALSE(ui.ShopPanel->GetGameObject().IsActiveSelf());
        EXPECT_FALSE(ui.SettingPanel->GetGameObject().IsActiveSelf());
        EXPECT_FALSE(ui.DebugPanel->GetGameObject().IsActiveInHierarchy());
    }
}

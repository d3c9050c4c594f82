// The win, fail and new-item panels on the real scene, with the save store and the local ad
// service: the award and its multiplier, the disc-skin progress, the reward run twice, the
// revive and the restart, and the timers of a panel shown again quickly.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/LocalAdService.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/data/DataManager.h"
#include "src/feedback/AudioManager.h"
#include "src/game/LevelController.h"
#include "src/player/PlayerController.h"
#include "src/services/AdNetworkManager.h"
#include "src/services/VideoButton.h"
#include "src/ui/BarbellShowcase.h"
#include "src/ui/CountingNumber.h"
#include "src/ui/FailPanel.h"
#include "src/ui/GetNewItemPanel.h"
#include "src/ui/UIManager.h"
#include "src/ui/WinPanel.h"
#include "tests/support/GameHarness.h"

using namespace Brawnlane;
using Engine::Input;
using Engine::Vector2;
using Engine::Vector3;
using TestSupport::GameHarness;

namespace {

using TestSupport::kRecordKey;

// The default mode completes rewarded videos. The 1 s load delay leaves time for a test to look at
// the buttons while a video is still loading, and the fixed language lets texts such as "LEVEL 1"
// be compared literally.
Brawnlane::LaunchOptions Options(const std::string& mode = "ok") {
    Brawnlane::LaunchOptions o = GameHarness::DebugOptions();
    o.AdMode = mode;
    o.AdLoadDelay = 1.0;
    o.Lang = "en";
    return o;
}

// A null component counts as not shown. The whole hierarchy is consulted, so an active child of a
// hidden panel is not shown either.
bool Shown(const Engine::Component* c) {
    return c && c->GetGameObject().IsActiveInHierarchy();
}
bool Shown(const Engine::GameObject* go) {
    return go && go->IsActiveInHierarchy();
}

/// The game with its first level ready and the ad service initialised.
struct ResultGame : GameHarness {
    // An empty `stored` writes no record at all, rather than a blank one, so the game starts as on
    // a first launch. Failures in here throw because GoogleTest's fatal assertions cannot be used
    // in a constructor.
    explicit ResultGame(const std::string& stored = "", const std::string& mode = "ok")
        : GameHarness(stored.empty()
                          ? std::vector<std::pair<std::string, std::string>>{}
                          : std::vector<std::pair<std::string, std::string>>{{kRecordKey, stored}},
                      Options(mode)) {
        Input::SetScreenSize({540, 960});
        RunUntilLevelReady();
        if (!RunFramesUntil([] { return AdNetworkManager::Instance()->IsInitFinished(); }, 120))
            throw std::runtime_error("the ad service did not answer its initialisation");
    }
    // The override is static and would outlast this game, so it is cleared for whatever test runs
    // next in the process.
    ~ResultGame() { Engine::Language::SetOverride(""); }

    UIManager& Ui() { return *UIManager::Instance(); }
    WinPanel& Win() { return *Ui().WinPanel; }
    FailPanel& Fail() { return *Ui().FailPanel; }
    // Looked up anew on each call, because a revive replaces the runner. A reference held across a
    // revive would point at the old one.
    PlayerController& Runner() { return *Game().PlayerCtrl; }

    /// Frames until `done` (frames, not game time: game time stands still under a video).
    template <typename Pred>
    bool RunFramesUntil(Pred done, int maxFrames = 1200) {
        // The condition is tested before each frame, so one that already holds costs no frame. A
        // timeout returns false and leaves the caller to assert on it.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            RunFrames(1);
        }
        return done();
    }
    int CountCalls(const std::string& name) {
        const auto calls = Ads().GetCalls();
        return int(std::count(calls.begin(), calls.end(), name));
    }
    // Counts since the game was made, the first level included, so tests compare it with a count
    // taken earlier instead of a fixed number.
    std::size_t Loads() { return Events().Count(EventEnum::InitLevelScene); }

    /// Plays the level to its end point with `base` gold tripled by the finish (so it pays
    /// 3 × base) and waits for the win panel; returns the seconds from the end point to it.
    double WinLevel(int base) {
        EventUtil::SendMessage(EventEnum::GameStart);
        Game().AddLevelGold(base);
        Runner().UpdateDiscNum(Runner().GetInitLimitValue());
        Game().AddLevelDashGold(false, 2, 1);
        EventUtil::SendMessage(EventEnum::GameWin, std::any(Vector3{0, 0, 118}));
        EventUtil::SendMessage(EventEnum::GameEndPoint);
        // Read after the end-point message and before any further frame, so the result covers just
        // the wait for the panel.
        const double at = Engine::Time::FrameTime();
        // Throws because a fatal assertion needs a void function, and one inside a helper would
        // leave the helper but not the test that called it. The 3 s limit leaves room over the 2 s
        // the first test expects.
        if (!RunUntil([&] { return Shown(&Win()); }, 3)) throw std::runtime_error("no win panel");
        return Engine::Time::FrameTime() - at;
    }
    /// Holds the needle at `degrees` (its tween paused).
    void HoldNeedle(float degrees) {
        Engine::Transform& needle = Win().PointerRect->GetTransform();
        // Paused before the angle is set; a running tween would write its own angle over it on the
        // next frame.
        Engine::Tweens::Pause(needle);
        needle.SetLocalEulerAngles({0, 0, degrees});
    }
    // Taps the centre of the rectangle, the midpoint of the opposite corners 0 and 2, using the
    // world corners directly as screen points. Press and release fall in separate frames so that
    // both are seen, which means a tap also moves the game on by two frames.
    void Tap(const Engine::RectTransform& r) {
        Vector3 c[4];
        r.GetWorldCorners(c);
        const Vector2 p{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
        Input::PointerDown(p);
        RunFrames(1);
        Input::PointerUp(p);
        RunFrames(1);
    }
    Engine::RectTransform& Rect(const Engine::GameObject& go) {
        return *go.GetComponent<Engine::RectTransform>();
    }
    VideoButton& WinVideo() { return *Win().AdsAwardBtnObj->GetComponent<VideoButton>(); }
    VideoButton& ReviveVideo() { return *Fail().ResurgenceBtnGO->GetComponent<VideoButton>(); }
    /// Kills the runner and waits for the fail panel.
    void Die() {
        // Waits up to 2 s and returns on the frame the panel is first seen, so a caller can read
        // the clock straight afterwards as the time of showing.
        Runner().PlayerDead(false, EnumFailureReasons::DeadArea);
        if (!RunUntil([&] { return Shown(&Fail()); }, 2)) throw std::runtime_error("no fail panel");
    }
};

// Builds a save record with no gold and skin 1 equipped. `skins` goes between the brackets as it
// stands, so it must be a comma-separated list of numbers: "1,2,3" gives "SkinList":[1,2,3].
std::string Record(int level, int skinStep, const std::string& skins) {
    return "{\"Gold\":0,\"Level\":" + std::to_string(level) +
           ",\"SkinStep\":" + std::to_string(skinStep) + ",\"SkinList\":[" + skins +
           "],\"SkinId\":1,\"IsAudio\":true}";
}

}  // namespace

// Follows one award through to the next level. 40 gold is paid as 120 at the finish; the needle at
// 0° gives ×5, so the button offers 600, and the video adds the missing 480 because 120 is already
// in the record.
TEST(WinPanel, ALevelPayingIsMultipliedByTheVideoUnderTheNeedle) {
    ResultGame game;
    const int before = game.Record().Gold;
    const double after = game.WinLevel(40);
    EXPECT_EQ(game.Events().Count(EventEnum::GameEndPoint), 1u);
    // One frame of slack, since the panel can appear on the first frame past the 2 s, plus a
    // little for rounding.
    EXPECT_NEAR(after, 2.0, 1.0 / 60 + 1e-6) << "the panel 2 s after the end point";
    EXPECT_EQ(game.Record().Gold, before + 120) << "paid at the finish";
    EXPECT_EQ(game.Win().BaseAwardText->GetText(), "120");
    EXPECT_EQ(game.Win().LevelText->GetText(), "LEVEL 1");
    EXPECT_TRUE(AudioManager::Instance()->WinAudio->IsPlaying()) << "the fanfare";
    EXPECT_FALSE(game.Win().BaseAwardGroup->GetGameObject().IsActiveSelf()) << "it fades in later";
    // The gold counter starts from the gold before the level and rolls the award in.
    CountingNumber& gold = *game.Win().GoldNumber;
    EXPECT_EQ(gold.GetShownText(), std::to_string(before));
    // Long enough for the base award to fade in fully. The counter's target is compared rather
    // than its digits, which may still be rolling.
    game.RunSeconds(1.4);
    EXPECT_EQ(gold.GetTargetNum(), before + 120);
    EXPECT_TRUE(game.Win().BaseAwardGroup->GetGameObject().IsActiveSelf());
    EXPECT_NEAR(game.Win().BaseAwardGroup->GetAlpha(), 1, 1e-4);

    game.HoldNeedle(0);
    // The offer on the button follows the needle when a frame runs, so one is needed before its
    // text is read.
    game.RunFrames(1);
    EXPECT_EQ(game.Win().AdsAwardText->GetText(), "600");
    const std::size_t loads = game.Loads();
    game.Tap(game.Rect(*game.Win().AdsAwardBtnObj));
    // The tap took two frames and the load takes 1 s, so the button is still waiting here.
    EXPECT_EQ(game.CountCalls("LoadRewarded"), 1);
    EXPECT_TRUE(game.WinVideo().IsWaiting());
    EXPECT_FALSE(game.Win().BaseAwardBtn->IsInteractable()) << "locked while the video loads";
    // Called directly, past the disabled button, to show that the panel itself refuses the base
    // award while a video is pending.
    game.Win().GetLevelGoldAward();
    EXPECT_FALSE(game.Win().IsGot()) << "the base award waits for the video";
    ASSERT_TRUE(game.RunFramesUntil([&] { return game.Win().IsGot(); }));
    EXPECT_EQ(game.Record().Gold, before + 600) << "120 at the finish and 480 now";
    EXPECT_EQ(gold.GetTargetNum(), before + 600);
    EXPECT_TRUE(AudioManager::Instance()->CoinAudio->IsPlaying()) << "the coin shower";
    EXPECT_EQ(game.Win().AdsAwardText->GetText(), "600");
    // A second tap asks for nothing more; 0.5 s later the next level loads.
    game.Win().Ads_MultipLevelGoldAward();
    ASSERT_TRUE(game.RunFramesUntil([&] { return game.Loads() > loads; }));
    EXPECT_FALSE(Shown(&game.Win()));
    game.RunUntilLevelReady();
    // Checked once the next level is ready, so a second request or payment arriving late would be
    // caught too.
    EXPECT_EQ(game.CountCalls("LoadRewarded"), 1);
    EXPECT_EQ(game.Record().Gold, before + 600);
    EXPECT_EQ(game.Game().CurLevelCtrl->LevelId, 2);
}

TEST(WinPanel, NoGoldShowsNoughtAndTheVideoStillGoesOn) {
    ResultGame game;
    game.WinLevel(0);
    // 20° lies in the ×4 band, and 0 × 4 is still 0. The point is that an empty award goes through
    // the video and loads the next level like any other.
    game.HoldNeedle(20);
    game.RunFrames(1);
    EXPECT_EQ(game.Win().BaseAwardText->GetText(), "0");
    EXPECT_EQ(game.Win().AdsAwardText->GetText(), "0");
    const std::size_t loads = game.Loads();
    game.Win().Ads_MultipLevelGoldAward();
    ASSERT_TRUE(game.RunFramesUntil([&] { return game.Loads() > loads; }));
    EXPECT_EQ(game.Record().Gold, 0);
}

TEST(WinPanel, TheNeedleAngleGivesTheMultiplierAndEveryShowStartsAt39) {
    ResultGame game;
    game.WinLevel(10);
    WinPanel& win = game.Win();
    const Engine::Transform& needle = win.PointerRect->GetTransform();
    // WinLevel returns on the frame the panel appears, when the swing's 0.1 s delay has not yet
    // run out.
    EXPECT_NEAR(needle.GetLocalEulerAngles().z, 39, 1e-3);
    EXPECT_FALSE(win.GetPointerTween().IsComplete());
    game.RunSeconds(0.2);  // past the delay: the swing has begun from 39°
    struct Row {
        float Degrees;
        int Multip;
    };
    // angle set on the needle -> multiplier (5 up to 8.3°, 4 up to 31°, 3 beyond)
    for (const Row& row : {Row{8.3f, 5}, Row{8.4f, 4}, Row{31, 4}, Row{31.1f, 3}, Row{-8.3f, 5},
                           Row{0, 5}, Row{-39, 3}}) {
        SCOPED_TRACE(row.Degrees);
        // The rows sit on both sides of each limit, 8.3/8.4 and 31/31.1. The negative ones check
        // that an angle left of centre counts by its size, even if it reads back as its 0 to 360
        // equivalent, such as 351.7 for -8.3.
        game.HoldNeedle(row.Degrees);
        EXPECT_EQ(win.GetMultip(), row.Multip);
        game.RunFrames(1);
        // A base of 10 pays 30 at the finish, so the button reads 150, 120 or 90 for ×5, ×4 and
        // ×3.
        EXPECT_EQ(win.AdsAwardText->GetText(), std::to_string(30 * row.Multip));
    }

    // It swings on its own, then a second show starts again from 39°, after the delay.
    Engine::Tweens::Play(win.PointerRect->GetTransform());
    game.RunSeconds(0.45);
    EXPECT_GT(std::abs(needle.GetLocalEulerAngles().z - 39), 1);
    const std::uint64_t tween = win.GetPointerTween().GetId();
    // No frame runs between the hide and the show, so the restart from 39° must come from Show
    // itself.
    win.Hide();
    win.Show();
    EXPECT_EQ(win.GetPointerTween().GetId(), tween) << "one tween for the panel's life";
    // Three frames are 0.05 s, half of the delay. The 0.35 s that follow leave about 0.3 s of
    // actual swing.
    game.RunFrames(3);
    EXPECT_NEAR(needle.GetLocalEulerAngles().z, 39, 1e-3) << "within the 0.1 s delay";
    game.RunSeconds(0.35);
    const float z = needle.GetLocalEulerAngles().z;
    // Angles past zero can read back as nearly 360, so 350 is turned into -10 before the
    // comparison. Otherwise a needle that had swung furthest would look as if it had not moved
    // down at all.
    EXPECT_LT(z > 180 ? z - 360 : z, 39 - 10);
}

TEST(WinPanel, TheRewardRunTwiceOrAfterTheBaseAwardPaysOnceAndLoadsOneLevel) {
    for (bool baseFirst : {false, true}) {
        SCOPED_TRACE(baseFirst ? "base award, then the reward" : "the reward twice");
        ResultGame game;
        game.WinLevel(40);
        game.HoldNeedle(0);
        const int paid = game.Record().Gold;
        const std::size_t loads = game.Loads();
        if (baseFirst) game.Win().GetLevelGoldAward();
        // The reward handler is called directly, with no video, to imitate a reward reported
        // twice. The first call may pay 120 × 4 = 480 on top of the 120 from the finish; after the
        // base award neither call may pay.
        game.WinVideo().OnRewarded();
        game.WinVideo().OnRewarded();
        EXPECT_EQ(game.Record().Gold, baseFirst ? paid : paid + 480);
        // Well past the 0.5 s before a level loads, so a second load left pending would have shown
        // up in the count.
        game.RunSeconds(2.5);
        EXPECT_EQ(game.Loads(), loads + 1);
        EXPECT_EQ(game.Game().CurLevelCtrl->LevelId, 2);
        // The record holds the last level won, here 1, while the level being played is one higher.
        EXPECT_EQ(game.Record().Level, 1);
        EXPECT_EQ(game.Record().Gold, baseFirst ? paid : paid + 480);
    }
}

TEST(WinPanel, SkinProgressAdvancesAndEveryFifthWinUnlocksADisc) {
    struct Row {
        const char* Name;
        int Level, SkinStep;
        const char* Owned;
        bool Shown;
        // Fill amounts of the progress bar. A step is a fifth of the bar, so going from step 4 to
        // step 5 fills it from 0.8 to 1.
        float From, To;
        const char* Text;
        // Step in the record once the panel is up. It stays put when all six skins are owned, and
        // when it has already reached the level just won: a saved level of 2 becomes 3, which step
        // 3 already matches.
        int StepAfter;
        bool Unlocks;
    };
    // saved level and step, owned skins -> section shown, bar from/to, text, step, new skin
    const Row rows[] = {
        {"first win", 0, 0, "1", true, 0, 0.2f, "20%", 1, false},
        {"fifth step", 6, 4, "1", true, 0.8f, 1, "100%", 5, true},
        {"all won", 3, 1, "1,2,3,4,5,6", false, 0, 0, "", 1, false},
        {"step caught up", 2, 3, "1", false, 0, 0, "", 3, false},
    };
    for (const Row& row : rows) {
        for (bool byVideo : {false, true}) {
            // The kind of award matters only after an unlock, so the other rows run once.
            if (!row.Unlocks && byVideo) continue;
            SCOPED_TRACE(std::string(row.Name) + (byVideo ? ", video award" : ", base award"));
            ResultGame game(Record(row.Level, row.SkinStep, row.Owned));
            game.WinLevel(10);
            WinPanel& win = game.Win();
            ASSERT_EQ(Shown(win.SkinAwardObj.Get()), row.Shown);
            EXPECT_EQ(game.Record().SkinStep, row.StepAfter);
            // Reads the stored text as well as the live record, to prove that the step was saved
            // when the panel appeared and not at some later point.
            const std::string stored = game.Store().GetString(kRecordKey);
            EXPECT_NE(stored.find("\"SkinStep\":" + std::to_string(row.StepAfter)),
                      std::string::npos);
            if (!row.Shown) continue;
            EXPECT_NEAR(win.SkinAwardImg->GetFillAmount(), row.From, 1e-4);
            EXPECT_EQ(win.ProgressText->GetText(), row.Text);
            // Stops just short of the 0.8 s at which the bar begins to move; the next 0.6 s take
            // it to its end.
            game.RunSeconds(0.75);
            EXPECT_NEAR(win.SkinAwardImg->GetFillAmount(), row.From, 1e-4) << "after 0.8 s";
            game.RunSeconds(0.6);
            EXPECT_NEAR(win.SkinAwardImg->GetFillAmount(), row.To, 1e-4);
            if (!row.Unlocks) {
                // -1 stands for a win that unlocked nothing.
                EXPECT_EQ(win.GetNewSkinId(), -1);
                continue;
            }
            // A non-video skin, owned and saved at once, not yet equipped.
            const int skin = win.GetNewSkinId();
            ASSERT_GE(skin, 2);
            // Skin 1 is owned from the start, which leaves 2 to 6 to be won.
            ASSERT_LE(skin, 6);
            const auto& owned = *game.Record().SkinList;
            EXPECT_NE(std::find(owned.begin(), owned.end(), skin), owned.end());
            // The list begins with 1, so a newly added skin has a comma in front of it.
            EXPECT_NE(game.Store().GetString(kRecordKey).find("," + std::to_string(skin)),
                      std::string::npos);
            EXPECT_EQ(game.Record().SkinId, 1);

            const std::size_t loads = game.Loads();
            if (byVideo) {
                game.Win().Ads_MultipLevelGoldAward();
                // Waits for the reward itself, so in both branches the 0.5 s to the new-item panel
                // is measured from the moment the award is taken.
                ASSERT_TRUE(game.RunFramesUntil([&] { return win.IsGot(); }));
            } else {
                game.Win().GetLevelGoldAward();
            }
            game.RunSeconds(0.45);
            EXPECT_EQ(game.Record().SkinId, 1) << "not before 0.5 s";
            game.RunSeconds(0.1);
            EXPECT_EQ(game.Record().SkinId, skin);
            GetNewItemPanel& item = *game.Ui().GetNewItemPanel;
            EXPECT_TRUE(Shown(&item));
            EXPECT_TRUE(AudioManager::Instance()->UnlockAudio->IsPlaying()) << "the chime";
            EXPECT_FALSE(Shown(&win));
            EXPECT_EQ(game.Loads(), loads) << "the level waits for the new-item panel";
            // Its barbell turns with the new discs through the barbell camera.
            auto* showcase = game.GetScene().FindObjectOfType<BarbellShowcase>(true);
            ASSERT_NE(showcase, nullptr);
            EXPECT_TRUE(showcase->GetGameObject().IsActiveInHierarchy());
            EXPECT_EQ(showcase->GetDiscCount(), 2 * showcase->DiscCount);

            // The two ways out of the new-item panel, sharing the flag of the award: LoadNextLevel
            // keeps the new skin equipped, NotNowBtn goes back to skin 1. Either way the skin
            // stays owned and one level loads.
            if (byVideo)
                item.LoadNextLevel();
            else
                item.NotNowBtn();
            EXPECT_FALSE(Shown(&item));
            EXPECT_FALSE(showcase->GetGameObject().IsActiveInHierarchy()) << "camera off";
            EXPECT_EQ(game.Record().SkinId, byVideo ? skin : 1);
            EXPECT_NE(
                std::find(game.Record().SkinList->begin(), game.Record().SkinList->end(), skin),
                game.Record().SkinList->end())
                << "still owned";
            EXPECT_EQ(game.Loads(), loads + 1);
        }
    }
}

TEST(WinPanel, AQuickShowAgainRunsNothingTheLastShowLeftPending) {
    ResultGame game;
    game.WinLevel(10);
    WinPanel& win = game.Win();
    game.RunSeconds(0.5);
    win.Hide();
    win.Show();
    // This is 1 s after the first show but 0.5 s after the second. A fade left over from the first
    // would have opened the award by now; the second show's own fade has done so by 1.1 s.
    game.RunSeconds(0.5);
    EXPECT_FALSE(win.BaseAwardGroup->GetGameObject().IsActiveSelf())
        << "the first show's fade must not open the base award early";
    game.RunSeconds(0.6);
    EXPECT_TRUE(win.BaseAwardGroup->GetGameObject().IsActiveSelf());
    // The panel faded back to the alpha it was made with.
    EXPECT_NEAR(win.GetComponent<Engine::CanvasGroup>()->GetAlpha(), 1, 1e-4);

    // The new-item panel shown twice loads its barbell afresh, not on top of the last discs.
    GetNewItemPanel& item = *game.Ui().GetNewItemPanel;
    for (int show = 0; show < 2; ++show) {
        item.Show();
        game.RunFrames(2);
        item.Hide();
    }
    item.Show();
    auto* showcase = game.GetScene().FindObjectOfType<BarbellShowcase>(true);
    ASSERT_NE(showcase, nullptr);
    // Read straight after the third show with no frame between, so the discs of the earlier shows
    // must already be gone from the count.
    EXPECT_EQ(showcase->GetDiscCount(), 2 * showcase->DiscCount);
}

TEST(FailPanel, TheRestartWaitsTwoSecondsAfterEveryFailureAndARevivePlaysOn) {
    ResultGame game;
    // Two rounds, so that the restart button is seen to be hidden again and its 2 s counted afresh
    // after a revive.
    for (int failure = 1; failure <= 2; ++failure) {
        SCOPED_TRACE(failure);
        EventUtil::SendMessage(EventEnum::GameStart);
        game.RunFrames(1);
        game.Die();
        const double shownAt = Engine::Time::FrameTime();
        EXPECT_TRUE(Shown(game.Fail().ResurgenceBtnGO.Get())) << "revive at once";
        EXPECT_TRUE(AudioManager::Instance()->FailAudio->IsPlaying()) << "the sting";
        ASSERT_TRUE(game.RunUntil([&] { return game.Fail().ResetBtnGO->IsActiveSelf(); }, 3));
        EXPECT_NEAR(Engine::Time::FrameTime() - shownAt, 2.0, 1.0 / 60 + 1e-6);
        // Revive by video: the runner is made again and the panel goes.
        const Engine::Ref<PlayerController> dead = &game.Runner();
        game.Tap(game.Rect(*game.Fail().ResurgenceBtnGO));
        ASSERT_TRUE(game.RunFramesUntil([&] { return !Shown(&game.Fail()); }));
        // The new runner may come some frames after the panel has gone, so it is waited for
        // separately, by comparison with the one noted before the tap.
        ASSERT_TRUE(game.RunFramesUntil([&] { return game.Game().PlayerCtrl != dead; }, 120));
        EXPECT_NE(game.Runner().GetPlayerState(), PlayerState::Die);
        // The next round kills the runner again, so play must have resumed first.
        ASSERT_TRUE(game.RunUntil(
            [&] { return game.Game().GetEnumGameState() == EnumGameState::Playing; }, 6));
    }
    EXPECT_EQ(game.Analytics().GetCalls().empty(), false);

    // Shown again within 2 s of a hide: the earlier show's timer is gone.
    game.Fail().Show();
    game.RunSeconds(1);
    game.Fail().Hide();
    game.Fail().Show();
    // The first show's timer would have fired 1 s into this one, so a button still hidden at 1.5 s
    // proves it was dropped. At 2.05 s the second show's own timer has run out.
    game.RunSeconds(1.5);
    EXPECT_FALSE(game.Fail().ResetBtnGO->IsActiveSelf());
    game.RunSeconds(0.55);
    EXPECT_TRUE(game.Fail().ResetBtnGO->IsActiveSelf());
}

TEST(FailPanel, AReviveWithNoVideoLeavesThePanelAndItsRestartWorks) {
    ResultGame game({}, "no-fill");
    EventUtil::SendMessage(EventEnum::GameStart);
    game.Die();
    game.Tap(game.Rect(*game.Fail().ResurgenceBtnGO));
    // Covers both the 1 s the load takes to fail and the 2 s before the restart button appears.
    game.RunSeconds(3);
    EXPECT_TRUE(Shown(&game.Fail()));
    EXPECT_EQ(game.Runner().GetPlayerState(), PlayerState::Die);
    EXPECT_EQ(game.CountCalls("ShowRewarded"), 0);
    ASSERT_TRUE(game.Fail().ResetBtnGO->IsActiveSelf());
    // After a failed load the revive button can be pressed again, so the player may still try for
    // another video.
    EXPECT_TRUE(game.ReviveVideo().GetComponent<Engine::Button>()->IsInteractable());
    const std::size_t loads = game.Loads();
    game.Tap(game.Rect(*game.Fail().ResetBtnGO));
    EXPECT_FALSE(Shown(&game.Fail()));
    EXPECT_EQ(game.Loads(), loads + 1);
    game.RunUntilLevelReady();
    // A restart after a failure loads the same level; only a win moves on.
    EXPECT_EQ(game.Game().CurLevelCtrl->LevelId, 1);
}

TEST(FailPanel, ARestartWhileTheReviveVideoLoadsShowsNoVideo) {
    ResultGame game;
    // Longer than the 2 s to the restart button, so the restart can be tapped while the video is
    // still loading.
    game.Ads().SetLoadDelay(4);
    EventUtil::SendMessage(EventEnum::GameStart);
    game.Die();
    game.Tap(game.Rect(*game.Fail().ResurgenceBtnGO));
    EXPECT_TRUE(game.ReviveVideo().IsWaiting());
    ASSERT_TRUE(game.RunUntil([&] { return game.Fail().ResetBtnGO->IsActiveSelf(); }, 3));
    game.Tap(game.Rect(*game.Fail().ResetBtnGO));
    // The restart came about 2 s into the 4 s load, so this runs to about 6 s, past the point
    // where the video would have been ready to show.
    game.RunSeconds(4);
    EXPECT_EQ(game.CountCalls("ShowRewarded"), 0);
    // The reloaded level is waiting for its start with a living runner; a late revive has not
    // disturbed it.
    EXPECT_EQ(game.Game().GetEnumGameState(), EnumGameState::NoStart);
    EXPECT_NE(game.Runner().GetPlayerState(), PlayerState::Die);
}

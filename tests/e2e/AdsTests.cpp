// Rewarded videos on the real game scene with the local ad service: the request through to the
// reward, the failure modes, quick repeated requests, and exit in the middle of a video.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/AdVideoOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "src/services/AdNetworkManager.h"
#include "src/services/AdsManager.h"
#include "src/services/ConstApp.h"
#include "src/services/TouchCo.h"
#include "src/services/VideoButton.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempAssets.h"

using namespace Engine;
using namespace Brawnlane;
using TestSupport::GameHarness;

namespace {

// The default one-second load delay is about 60 frames at the harness's 1/60 s step. Tests use
// that gap to act between a request and its video, so a much shorter delay would leave them
// nothing to interrupt.
Brawnlane::LaunchOptions AdOptions(const std::string& mode = "ok", double loadDelay = 1.0) {
    Brawnlane::LaunchOptions o = GameHarness::DebugOptions();
    o.AdMode = mode;
    o.AdLoadDelay = loadDelay;
    return o;
}

/// The game with its first level ready and the ad service initialised.
struct AdGame : GameHarness {
    explicit AdGame(Brawnlane::LaunchOptions options = AdOptions(),
                    TestSupport::HarnessHooks hooks = {})
        : GameHarness({}, std::move(options), std::move(hooks)) {
        RunUntilLevelReady();
        // Throws because gtest's fatal ASSERT macros return from the function and cannot be used
        // in a constructor. The wait is for an answer, not a success: a failed initialisation also
        // counts as finished, which the bad app id case relies on. The limit of 120 frames is 2 s.
        if (!RunFramesUntil([] { return AdNetworkManager::Instance()->IsInitFinished(); }, 120))
            throw std::runtime_error("the ad service did not answer its initialisation");
    }
    /// Frames until `done` (frames, not game time: game time stands still under a video).
    template <typename Pred>
    bool RunFramesUntil(Pred done, int maxFrames = 1200) {
        // The condition is tested before each frame, so one that already holds costs no frame, and
        // once more after the last, so a change made by frame `maxFrames` still counts.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            RunFrames(1);
        }
        return done();
    }
    AdsManager& Facade() { return *AdsManager::Instance(); }
    AdVideoOverlay* Overlay() { return Ads().GetOverlay(); }
    // The overlay pointer may be null, so it is tested before it is asked anything.
    bool Playing() { return Overlay() && Overlay()->IsPlaying(); }
    // Counts exact names over the calls recorded so far, those of the initialisation included. The
    // list is held in a local so that both iterators belong to the same container.
    int CountCalls(const std::string& name) {
        const auto calls = Ads().GetCalls();
        return int(std::count(calls.begin(), calls.end(), name));
    }
    /// A video button on its own canvas, the way the panels set one up.
    VideoButton& MakeVideoButton() {
        GameObject& canvas = GetScene().CreateGameObject("TestPanel");
        canvas.AddComponent<RectTransform>();
        canvas.AddComponent<Canvas>();
        GameObject& go = GetScene().CreateGameObject("VideoBtn", &canvas.GetTransform());
        go.AddComponent<RectTransform>();
        go.AddComponent<Image>();
        go.AddComponent<Button>();
        GameObject& spinner = GetScene().CreateGameObject("Spinner", &go.GetTransform());
        spinner.AddComponent<RectTransform>();
        // Added after the Image and Button on the same object. Spinner is set only afterwards, so
        // callers run a frame before they click. The scene owns the objects; the reference is good
        // only while the game lives.
        auto& vb = go.AddComponent<VideoButton>();
        vb.Spinner = &spinner;
        return vb;
    }
    /// Events of analytics: "CustomEvent:<key>" for custom events, else the call's name.
    std::vector<std::string> AnalyticsTrail() {
        std::vector<std::string> out;
        for (const auto& c : Analytics().GetCalls()) {
            // The size test guards the index below. Only the second field's key is kept, not its
            // value: a custom event whose second field is 汇总 = 复活success becomes "CustomEvent:汇总".
            // One with fewer than two fields stays a bare "CustomEvent".
            if (c.Name == "CustomEvent" && c.Fields.size() > 1)
                out.push_back("CustomEvent:" + c.Fields[1].first);
            else
                out.push_back(c.Name);
        }
        return out;
    }
};

/// True if `lines` contains each of `wanted`, in that order.
bool InOrder(const std::vector<LogLine>& lines, const std::vector<std::string>& wanted,
             std::string& missing) {
    // `at` only moves forward, and unrelated lines between matches are skipped. With lines A, B,
    // C, wanting A then C succeeds (`at` goes 0, 1, 2, 3), while wanting C then A reaches the end
    // and reports A as missing.
    std::size_t at = 0;
    for (const auto& w : wanted) {
        while (at < lines.size() && lines[at].Text.find(w) == std::string::npos)
            ++at;
        if (at == lines.size()) {
            missing = w;
            return false;
        }
        // Steps past the matched line, so one line cannot satisfy two entries.
        ++at;
    }
    return true;
}

}  // namespace

TEST(Ads, NoShowAdsDebugSwitchRunsTheActionAtOnceWithoutTheService) {
    AdGame game;
    game.Game().Debug_NoShowAds = true;
    // The initialisation has already recorded calls, so the test compares against this count
    // rather than zero.
    const auto before = game.Ads().GetCalls().size();
    int runs = 0;
    game.Facade().ShowVideo([&] { ++runs; });
    // Checked before a frame has run: the action must run inside ShowVideo itself. The three
    // seconds that follow outlast the one-second load delay, so a load started by mistake would
    // have time to show itself.
    EXPECT_EQ(runs, 1);
    game.RunSeconds(3);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(game.Ads().GetCalls().size(), before);
    EXPECT_TRUE(game.Facade().CanShowVideo());
}

TEST(Ads, ARequestThroughToCloseRewardsOnceAndStopsGameTimeUnderTheVideo) {
    // Must be made before the game, because the first lines expected below are logged while the ad
    // service initialises.
    Log::Capture log;
    AdGame game;
    VideoButton& button = game.MakeVideoButton();
    int runs = 0;
    // A default-constructed id equals that of no running thread, so the comparison below also
    // fails if the action did not run.
    std::thread::id actionThread;
    button.OnRewarded = [&] {
        ++runs;
        actionThread = std::this_thread::get_id();
    };
    // Ends up in analytics joined to the outcome, as the value "复活success" checked below.
    button.VideoEventName = "复活";
    game.RunFrames(1);
    ASSERT_TRUE(button.GetComponent<Button>()->IsInteractable());
    button.GetComponent<Button>()->OnClick.Invoke();
    game.RunFrames(1);
    EXPECT_TRUE(button.IsWaiting());
    EXPECT_TRUE(button.Spinner->IsActiveSelf());
    EXPECT_FALSE(button.GetComponent<Button>()->IsInteractable());

    ASSERT_TRUE(game.RunFramesUntil([&] { return game.Playing(); }, 120));
    EXPECT_FALSE(button.IsWaiting());
    // Under the video: no game time, no fixed step, while frames and real time go on.
    const double gameTime = Time::TimeSinceStart();
    const double realTime = Time::UnscaledTimeSinceStart();
    game.RunFrames(120);
    // Compared exactly, since stopped time must not move at all. Real time is a sum of 120 steps
    // of 1/60 s, hence 2.0 with a small tolerance.
    EXPECT_EQ(Time::TimeSinceStart(), gameTime);
    EXPECT_NEAR(Time::UnscaledTimeSinceStart() - realTime, 2.0, 1e-6);
    EXPECT_EQ(runs, 0);
    // The video blocks every pointer event below it.
    EXPECT_EQ(UiSystem::Of(game.GetScene()).Raycast({270, 30})->GetName(), "Video");

    ASSERT_TRUE(game.RunFramesUntil([&] { return !game.Playing(); }, 600));
    game.RunFrames(2);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(actionThread, std::this_thread::get_id());
    EXPECT_EQ(Time::GetTimeScale(), 1);
    EXPECT_GT(Time::TimeSinceStart(), gameTime);
    // Idle, the overlay's canvas is inactive: the top-canvas search passes it by.
    EXPECT_NE(TouchCo::FindTopCanvas(game.GetScene()), game.Overlay()->GetComponent<Canvas>());

    std::string missing;
    // The reward signal is expected before the end of play and the close, and the close line then
    // carries isReward:True. Entries are matched as substrings, so those ending in a colon accept
    // whatever value follows.
    EXPECT_TRUE(InOrder(
        log.Lines(),
        {"Developer Version of the runtime: ", "Developer init sdk", " Developer Screen size : {",
         "Developer DataConsent: -1", "Developer isEUTrafic: False",
         "Developer callback didGetUserLocation(): 2", "Developer Develop callback SDK initSuccess",
         "Developer init video....placementId:" + ConstApp::AdPlacementRewardVideo,
         "Developer isReady video....True", "Developer checkAdStatus video....Ready",
         "Developer show video....", "Developer onRewardedVideoAdLoaded------",
         "Developer onRewardedVideoAdPlayStart------", "Developer onReward------",
         "Developer onRewardedVideoAdPlayEnd------",
         "Developer onRewardedVideoAdPlayClosed------isReward:True"},
        missing))
        << "missing or out of order: " << missing;
    const std::vector<std::string> trail = game.AnalyticsTrail();
    const std::vector<std::string> wanted = {"CustomEvent:汇总", "CustomEvent:展示",
                                             "ChargeRequest", "CustomEvent:激励成功",
                                             "CustomEvent:汇总"};
    // Unlike InOrder, std::search needs an unbroken run: another analytics call between these five
    // would fail the test. The trail holds no values, so the outcome is checked separately below.
    auto it = std::search(trail.begin(), trail.end(), wanted.begin(), wanted.end());
    EXPECT_NE(it, trail.end());
    const auto videoInfo = game.Analytics().CallsNamed("CustomEvent");
    EXPECT_TRUE(std::any_of(videoInfo.begin(), videoInfo.end(), [](const AnalyticsCall& c) {
        return c.Text("eventId") == "VideoInfo" && c.Text("汇总") == "复活success";
    }));

    // Three success reports of the one charge, about 3 s of game time apart.
    const std::string order = game.Analytics().CallsNamed("ChargeRequest").at(0).Text("orderId");
    std::vector<double> reports;
    // Looks for a new report after each single frame, which dates it to within 1/60 s of game
    // time. The 0.05 s tolerance below is three frames. The loop spans 12 s, room for three
    // reports about 3 s apart.
    for (int i = 0; i < 60 * 12; ++i) {
        const std::size_t before = game.Analytics().CallsNamed("ChargeSuccess").size();
        game.RunFrames(1);
        const auto calls = game.Analytics().CallsNamed("ChargeSuccess");
        if (calls.size() > before) {
            EXPECT_EQ(calls.back().Text("orderId"), order);
            reports.push_back(Time::TimeSinceStart());
        }
    }
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_NEAR(reports[1] - reports[0], 3.02, 0.05);
    EXPECT_NEAR(reports[2] - reports[1], 3.02, 0.05);

    // Secrets stay out of the log and of analytics.
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.Text.find(ConstApp::AdAppKey), std::string::npos) << line.Text;
    // Field values are a variant; get_if yields null for the other types, so only strings are
    // searched.
    for (const auto& call : game.Analytics().GetCalls())
        for (const auto& [key, value] : call.Fields)
            if (const auto* s = std::get_if<std::string>(&value)) {
                EXPECT_EQ(s->find(ConstApp::AdAppKey), std::string::npos) << call.Name;
            }
}

TEST(Ads, AVideoThatCannotBeHadGrantsNothingTellsNothingAndLeavesTheButtonReady) {
    struct Case {
        const char* Name;
        const char* Mode;
        double LoadDelay;
        bool BadAppId;
        bool NextWorks;  // a later request in mode ok gets its reward
    };
    const Case cases[] = {
        // name          mode           delay  bad id  next works
        {"no fill", "no-fill", 1.0, false, true},
        {"load error", "load-error", 1.0, false, true},
        {"not ready", "not-ready", 1.0, false, true},
        {"play fails", "play-fail", 1.0, false, true},
        {"closed early", "close-early", 1.0, false, true},
        {"bad app id", "ok", 1.0, true, false},
        {"no answer in 10 s", "ok", 12.0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TestSupport::HarnessHooks hooks;
        if (c.BadAppId) {
            // The id has to be changed before the scene exists, because initialisation is over by
            // the time the AdGame constructor returns.
            hooks.BeforeScene = [] { ConstApp::AdAppId = "not-an-app-id"; };
        }
        AdGame game(AdOptions(c.Mode, c.LoadDelay), hooks);
        if (c.BadAppId) {
            EXPECT_EQ(AdNetworkManager::Instance()->GetInitState(),
                      AdNetworkManager::InitState::Failed);
        }
        VideoButton& button = game.MakeVideoButton();
        int runs = 0;
        button.OnRewarded = [&] { ++runs; };
        game.RunFrames(1);
        // Started only now, so the Info-level rule below judges the lines of the request and not
        // those of start-up, where a bad app id has already failed.
        Log::Capture log;
        button.Click();
        game.RunFrames(1);
        // Holds in each case, even after a failed initialisation: the click is accepted first and
        // the failure arrives later.
        ASSERT_TRUE(button.IsWaiting());
        // Whatever happens, within 15 s of real time it is over.
        ASSERT_TRUE(game.RunFramesUntil(
            [&] { return game.Facade().CanShowVideo() && !game.Playing(); }, 60 * 15));
        game.RunFrames(2);
        EXPECT_EQ(runs, 0);
        EXPECT_TRUE(game.Analytics().CallsNamed("ChargeRequest").empty());
        // Passes both when no overlay was made and when one exists but is inactive.
        EXPECT_FALSE(game.Overlay() && game.Overlay()->GetGameObject().IsActiveInHierarchy());
        for (const auto& line : log.Lines())
            EXPECT_EQ(line.Level, LogLevel::Info) << line.Text;
        EXPECT_TRUE(button.GetComponent<Button>()->IsInteractable());
        EXPECT_FALSE(button.Spinner->IsActiveSelf());
        // Matters most where a video had begun, as in the early close: game time must not stay
        // stopped.
        EXPECT_EQ(Time::GetTimeScale(), 1);

        if (!c.NextWorks) continue;
        // The retry uses the same game and button, so it also shows that the failed request left
        // nothing behind to block it. `runs` was still 0, so reaching 1 is the retry's reward
        // alone.
        game.Ads().SetMode(LocalAdMode::Ok);
        game.Ads().SetLoadDelay(1.0);
        button.Click();
        ASSERT_TRUE(game.RunFramesUntil([&] { return runs == 1 && !game.Playing(); }, 60 * 10));
    }
}

TEST(Ads, TwoQuickRequestsShowOneVideoAndRunOnlyTheSecondActionOnce) {
    AdGame game;
    int first = 0, second = 0;
    game.Facade().ShowVideo([&] { ++first; });
    // Three frames are 0.05 s, well inside the one-second load, so the second request arrives
    // while the first is still loading.
    game.RunFrames(3);
    game.Facade().ShowVideo([&] { ++second; });
    ASSERT_TRUE(game.RunFramesUntil([&] { return game.Playing(); }, 120));
    // The second load answers while the video plays; a duplicate reward signal comes too.
    ASSERT_TRUE(game.RunFramesUntil([&] { return game.Overlay()->IsRewardEarned(); }, 600));
    // Sent after the reward is earned and before the video closes, so it is a true duplicate. The
    // single action and single ChargeRequest below show that it is ignored.
    game.Ads().SendExtraReward(ConstApp::AdPlacementRewardVideo);
    ASSERT_TRUE(game.RunFramesUntil([&] { return !game.Playing(); }, 300));
    // 1.5 s, longer than a load, gives a wrongly queued second video time to appear before the
    // final check.
    game.RunFrames(90);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(game.CountCalls("LoadRewarded"), 2);
    EXPECT_EQ(game.CountCalls("ShowRewarded"), 1);
    EXPECT_EQ(game.Analytics().CallsNamed("ChargeRequest").size(), 1u);
    EXPECT_FALSE(game.Playing());
    // The second loaded ad stayed ready: the next request shows at once.
    EXPECT_TRUE(game.Ads().IsRewardedReady(ConstApp::AdPlacementRewardVideo));
}

TEST(Ads, ARequestWhoseRequesterIsHiddenBeforeTheLoadEndsShowsNoVideo) {
    AdGame game;
    GameObject& panel = game.GetScene().CreateGameObject("FailPanel");
    int runs = 0;
    // The second argument ties the request to the panel, whose being hidden cancels the show.
    game.Facade().ShowVideo([&] { ++runs; }, &panel);
    game.RunFrames(10);
    panel.SetActive(false);
    // Only 10 of the load's roughly 60 frames have passed, so these three seconds carry the test
    // beyond the load's end. The request must then be dropped altogether, leaving the facade free
    // for another.
    game.RunSeconds(3);
    EXPECT_EQ(game.CountCalls("ShowRewarded"), 0);
    EXPECT_FALSE(game.Playing());
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(game.Facade().CanShowVideo());
}

TEST(Ads, TheGameExitsCleanlyWithAVideoLoadingOrShowing) {
    for (const bool showing : {false, true}) {
        SCOPED_TRACE(showing ? "showing" : "loading");
        // Declared outside the inner block because the action holds a reference to it and the game
        // may still drop or run that action while it is being destroyed.
        int runs = 0;
        {
            AdGame game;
            game.Facade().ShowVideo([&] { ++runs; });
            game.RunFrames(5);
            if (showing) {
                ASSERT_TRUE(game.RunFramesUntil([&] { return game.Playing(); }, 120));
            }
        }
        EXPECT_EQ(runs, 0);
        // Read after the game is gone: the dispatcher is shared by the whole process, so a
        // callback left in it would run in a later game, against destroyed objects.
        EXPECT_EQ(Engine::MainThreadDispatcher::PendingCount(), 0u);
    }
}

TEST(Ads, AnUnwritableStateFolderLeavesTheGameAndTheRewardIntact) {
    TestSupport::TempDir dir;
    // A regular file stands where a folder is needed, so opening a path beneath it fails whatever
    // rights the user has.
    std::ofstream(dir.Path() / "not-a-folder") << "x";
    JsonlAnalyticsService* sink = nullptr;
    TestSupport::HarnessHooks hooks;
    hooks.BeforeScene = [&] {
        auto s = std::make_unique<JsonlAnalyticsService>(dir.Path() / "not-a-folder" /
                                                         "analytics.jsonl");
        // A borrowed pointer: ownership passes to AnalyticsService on the next line, and the
        // pointer is good only while that service stays installed.
        sink = s.get();
        AnalyticsService::Set(std::move(s));
    };
    AdGame game(AdOptions(), hooks);
    int runs = 0;
    game.Facade().ShowVideo([&] { ++runs; });
    ASSERT_TRUE(game.RunFramesUntil([&] { return runs == 1 && !game.Playing(); }, 60 * 10));
    // Confirms that writing really failed; otherwise the reward above would prove nothing about an
    // unwritable folder.
    EXPECT_TRUE(sink->HasFailed());
    const double before = Time::TimeSinceStart();
    game.RunSeconds(4);
    EXPECT_GT(Time::TimeSinceStart(), before);
    EXPECT_EQ(game.Game().GetEnumGameState(), EnumGameState::NoStart);
}

TEST(Ads, EuTrafficWithAnUnknownConsentAsksTheUserOnce) {
    TestSupport::HarnessHooks hooks;
    hooks.BeforeScene = [] {
        // Works on a copy, so the shared settings stay as they are for other tests. The service is
        // replaced before the scene is built because the region is asked for during
        // initialisation.
        LocalAdSettings s = ConstApp::LocalAds;
        s.EuTraffic = true;
        s.AutoClose = true;
        AdService::Set(std::make_unique<LocalAdService>(s));
    };
    Log::Capture log;
    AdGame game(AdOptions(), hooks);
    EXPECT_TRUE(log.Contains("Developer isEUTrafic: True"));
    // The location answer is 1 here and 2 in the ordinary request test, where EU traffic is False.
    EXPECT_TRUE(log.Contains("Developer callback didGetUserLocation(): 1"));
    EXPECT_EQ(game.CountCalls("ShowConsentDialog"), 1);
    AdVideoOverlay* overlay = game.Overlay();
    // The question shares the overlay with the videos, so the overlay is active although none was
    // requested. Initialisation finishes without waiting for the answer, which is why the dialog
    // is still open here.
    ASSERT_TRUE(overlay && overlay->GetGameObject().IsActiveInHierarchy());
    Transform* consent = overlay->GetTransform().Find("Consent");
    ASSERT_TRUE(consent && consent->GetGameObject().IsActiveInHierarchy());
    consent->Find("Box/Allow")->GetComponent<Button>()->OnClick.Invoke();
    game.RunFrames(1);
    EXPECT_EQ(game.Ads().GetDataConsent(), AdService::kConsentGranted);
    // Answering must also hide the overlay, not just the box.
    EXPECT_FALSE(overlay->GetGameObject().IsActiveInHierarchy());
}

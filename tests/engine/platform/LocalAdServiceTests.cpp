// The local ad service on its own: answers come from its own thread at exact clock times,
// initialisation checks the ids' forms without echoing the key, and each mode answers a load
// as a real service would. No scene: nothing here shows a video.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "engine/platform/LocalAdService.h"

using namespace Engine;

namespace {

/// Records callbacks with the clock time and thread they came at.
struct Recorder : RewardedVideoListener, AdInitListener, AdLocationListener {
    // Callbacks arrive on the service's thread. The tests read the lists right after Advance,
    // which relies on AdvanceClock returning only when the answers due have been handed out.
    std::mutex Mutex;
    std::vector<std::string> Events;
    std::vector<std::thread::id> Threads;
    // Points at the fixture's clock. It has to be set before the first callback, because Add reads
    // it without a check.
    double* Clock = nullptr;
    // Stamps the event in whole milliseconds. The added half rounds: ten steps of 0.1 sum to
    // slightly less than 1.0, which would be cut to 999 instead of 1000.
    void Add(std::string e) {
        std::lock_guard lock(Mutex);
        Events.push_back(e + "@" + std::to_string(int(*Clock * 1000 + 0.5)));
        Threads.push_back(std::this_thread::get_id());
    }
    void OnLoaded(const std::string&) override { Add("loaded"); }
    void OnLoadFailed(const std::string&, int code, const std::string& m) override {
        Add("loadFailed:" + std::to_string(code) + ":" + m);
    }
    void OnPlayStart(const std::string&, const AdCallbackInfo&) override { Add("start"); }
    void OnPlayEnd(const std::string&, const AdCallbackInfo&) override { Add("end"); }
    void OnPlayFailed(const std::string&, int, const std::string&) override { Add("playFailed"); }
    void OnClosed(const std::string&, bool r, const AdCallbackInfo&) override {
        Add(std::string("closed:") + (r ? "1" : "0"));
    }
    void OnClicked(const std::string&, const AdCallbackInfo&) override { Add("clicked"); }
    void OnReward(const std::string&, const AdCallbackInfo&) override { Add("reward"); }
    void InitSuccess() override { Add("initOk"); }
    void InitFail(const std::string& m) override { Add("initFail:" + m); }
    void DidGetUserLocation(int l) override { Add("location:" + std::to_string(l)); }
};

constexpr const char* kId = "a0123456789abc";
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

struct Fixture {
    explicit Fixture(LocalAdSettings s) : Service(std::move(s)) {
        Rec->Clock = &Clock;
        Service.SetRewardedListener(Rec);
    }
    /// Advances the service's clock in 0.1 s ticks.
    void Advance(double seconds) {
        for (int i = 0; i < int(seconds * 10 + 0.5); ++i) {
            // The test's clock moves first, so a callback fired inside AdvanceClock is stamped
            // with the time just reached, not the tick before.
            Clock += 0.1;
            Service.AdvanceClock(0.1);
        }
    }
    // Members are destroyed in reverse order, so the service goes first, while the recorder and
    // the clock its callbacks use still exist.
    std::shared_ptr<Recorder> Rec = std::make_shared<Recorder>();
    double Clock = 0;
    LocalAdService Service;
};

LocalAdSettings Settings(LocalAdMode mode = LocalAdMode::Ok) {
    LocalAdSettings s;
    s.Mode = mode;
    s.InitDelay = 0.3;
    // Equal bounds leave nothing to chance: a load is answered exactly 1 s after the request.
    s.LoadDelayMin = s.LoadDelayMax = 1.0;
    return s;
}

}  // namespace

TEST(LocalAdService, InitAnswersAfterItsDelayOnTheServiceThreadAndChecksTheIdForms) {
    struct Case {
        const char* Id;
        const char* Key;
        const char* Expected;
    };
    // An app id is a lower-case "a" with 13 more characters, so a capital or a missing character
    // fails. A key is 32 lower-case hex digits. A refused id is quoted in the message, a refused
    // key is not.
    const Case cases[] = {
        // app id            app key   expected answer at 0.3 s
        {kId, kKey, "initOk@300"},
        {"A0123456789abc", kKey, "initFail:invalid app id \"A0123456789abc\"@300"},
        {"a0123456789ab", kKey, "initFail:invalid app id \"a0123456789ab\"@300"},
        {kId, "0123456789ABCDEF0123456789ABCDEF", "initFail:invalid app key@300"},
        {kId, "short", "initFail:invalid app key@300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected);
        Fixture f(Settings());
        f.Service.Init(c.Id, c.Key, f.Rec);
        // At 0.2 s nothing may have come. The next two ticks reach 0.4 s, yet the stamp has to be
        // 300, the tick at which the delay ran out.
        f.Advance(0.2);
        EXPECT_TRUE(f.Rec->Events.empty());
        f.Advance(0.2);
        ASSERT_EQ(f.Rec->Events, std::vector<std::string>{c.Expected});
        EXPECT_NE(f.Rec->Threads[0], std::this_thread::get_id());
    }
}

TEST(LocalAdService, EachModeAnswersALoadAtItsDelay) {
    struct Case {
        LocalAdMode Mode;
        const char* Expected;
        bool Ready;
    };
    // The load is requested at 0.4 s and takes 1 s, hence 1400. NotReady reports a load but then
    // denies having a video. PlayFail and CloseEarly look like Ok at this stage, as their
    // difference concerns playing.
    const Case cases[] = {
        // mode                     answer at 1 s after init                   ready
        {LocalAdMode::Ok, "loaded@1400", true},
        {LocalAdMode::NoFill, "loadFailed:1001:no fill@1400", false},
        {LocalAdMode::LoadError, "loadFailed:1002:network error@1400", false},
        {LocalAdMode::NotReady, "loaded@1400", false},
        {LocalAdMode::PlayFail, "loaded@1400", true},
        {LocalAdMode::CloseEarly, "loaded@1400", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(LocalAdSettings::ModeName(c.Mode));
        Fixture f(Settings(c.Mode));
        // Without an init listener the recorder holds nothing but the answer to the load.
        f.Service.Init(kId, kKey, nullptr);
        f.Advance(0.4);
        f.Service.LoadRewarded("p", {});
        f.Advance(0.9);
        EXPECT_TRUE(f.Rec->Events.empty());
        f.Advance(0.2);
        EXPECT_EQ(f.Rec->Events, std::vector<std::string>{c.Expected});
        EXPECT_EQ(f.Service.IsRewardedReady("p"), c.Ready);
    }
}

TEST(LocalAdService, ALoadBeforeInitialisationFailsAndSeededDelaysRepeat) {
    Fixture f(Settings());
    // Even the refusal comes through the listener after the normal load delay, at 1000, and not at
    // once from the call.
    f.Service.LoadRewarded("p", {});
    f.Advance(1.1);
    EXPECT_EQ(f.Rec->Events, std::vector<std::string>{"loadFailed:2001:SDK not initialised@1000"});

    // Default delays lie in 0.5..1.5 s and follow the seed.
    auto firstAnswer = [](std::uint32_t seed) {
        LocalAdSettings s = Settings();
        s.LoadDelayMin = 0.5;
        s.LoadDelayMax = 1.5;
        s.Seed = seed;
        Fixture g(s);
        g.Service.Init(kId, kKey, nullptr);
        // Exactly the init delay, so the load is requested at 300 on the clock, as soon as the
        // service is ready.
        g.Advance(0.3);
        g.Service.LoadRewarded("p", {});
        // Twenty ticks are 2 s, longer than the longest delay of 1.5 s. The bound turns a missing
        // answer into an empty string instead of an endless loop.
        for (int i = 0; i < 20 && g.Rec->Events.empty(); ++i)
            g.Advance(0.1);
        return g.Rec->Events.empty() ? std::string() : g.Rec->Events[0];
    };
    const std::string a = firstAnswer(7);
    EXPECT_EQ(a, firstAnswer(7));
    const int at = std::stoi(a.substr(a.find('@') + 1));
    // The request at 300 plus a delay of 500 to 1500 gives 800 to 1800.
    EXPECT_GE(at, 800);
    EXPECT_LE(at, 1800);
}

TEST(LocalAdService, TheLocationFollowsTheEuSetting) {
    for (const bool eu : {false, true}) {
        LocalAdSettings s = Settings();
        s.EuTraffic = eu;
        Fixture f(s);
        EXPECT_EQ(f.Service.IsEuTraffic(), eu);
        // Consent starts as unknown in both cases; being in the EU does not set it by itself.
        EXPECT_EQ(f.Service.GetDataConsent(), AdService::kConsentUnknown);
        f.Service.GetUserLocation(f.Rec);
        // A single tick is enough: the location has no delay of its own in the settings, so its
        // answer is stamped 100.
        f.Advance(0.1);
        EXPECT_EQ(
            f.Rec->Events,
            std::vector<std::string>{
                "location:" +
                std::to_string(eu ? AdService::kLocationEu : AdService::kLocationOther) + "@100"});
    }
}

// Boots the real game headless for end-to-end tests (through TestBoot: the source tree's assets,
// every type registered, the project settings), with a fresh save store in a temporary folder,
// the game scene and the input system. Frames advance a fixed 1/60 s, as in `--headless`. An
// EventLog in the scene records every game event with the game time it was sent at. The ad
// service is the local stand-in (mode and delays from the options), analytics go to a recording
// service.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/AdService.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/LocalAdService.h"
#include "engine/platform/PreferenceStore.h"
#include "src/GameBoot.h"
#include "src/core/CommEnum.h"
#include "src/core/EventUtil.h"
#include "src/data/DataManager.h"
#include "src/game/GameManager.h"
#include "src/game/LaunchOptions.h"
#include "src/game/LevelController.h"
#include "src/player/PlayerController.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestBoot.h"

namespace TestSupport {

/// The store key of the player's record as it is stored: tests read and write it directly.
inline constexpr const char* kRecordKey = "Brawnlane_PlayerData";

/// Records the events of the bus (EventEnum and EventUIEnum keys) in the order sent, with the
/// game time of each.
class EventLog : public Engine::Component {
public:
    struct Entry {
        Brawnlane::EventKey Key;
        double Time;
    };
    std::vector<Entry> Entries;

    void Awake() override {
        using Brawnlane::EventEnum;
        using Brawnlane::EventUIEnum;
        Listen<EventEnum::InitLevelScene>();
        Listen<EventEnum::InitLevelSceneEnd>();
        Listen<EventEnum::GameStart>();
        Listen<EventEnum::GameFail>();
        Listen<EventEnum::GameWin>();
        Listen<EventEnum::GameEndPoint>();
        Listen<EventEnum::DashEnd>();
        Listen<EventEnum::UpdateDiscSkin>();
        Listen<EventUIEnum::UpdateGoldText>();
        Listen<EventUIEnum::UpdateLevelText>();
    }
    /// Game times at which `event` was sent, oldest first.
    template <typename E>
    std::vector<double> TimesOf(E event) const {
        std::vector<double> out;
        for (const Entry& e : Entries)
            if (e.Key == Brawnlane::EventKey(event)) out.push_back(e.Time);
        return out;
    }
    template <typename E>
    std::size_t Count(E event) const {
        return TimesOf(event).size();
    }

private:
    template <auto E>
    void Listen() {
        Brawnlane::EventUtil::AddListener(E, this, &EventLog::Record<E>);
    }
    template <auto E>
    void Record() {
        Entries.push_back({Brawnlane::EventKey(E), Engine::Time::TimeSinceStart()});
    }
};

/// Calls a test may need around the start of the game.
struct HarnessHooks {
    /// After the services are installed, before the game scene is built.
    std::function<void()> BeforeScene;
    /// On each new scene, before the game scene is built into it (a window backend attaches
    /// its renderer here).
    std::function<void(Engine::Scene&)> OnSceneCreated;
};

class GameHarness {
public:
    /// `stored` records are written to the fresh store before the game starts (key -> text).
    explicit GameHarness(const std::vector<std::pair<std::string, std::string>>& stored = {},
                         Brawnlane::LaunchOptions options = DefaultOptions(),
                         HarnessHooks hooks = {})
        : _hooks(std::move(hooks)), _boot(std::move(options)) {
        _boot.OpenStore(_dataDir.Path());
        std::string error;
        if (!Brawnlane::InstallServices(_boot.Options(), error))
            throw std::runtime_error("game services failed: " + error);
        auto analytics = std::make_unique<Engine::RecordingAnalyticsService>();
        _analytics = analytics.get();
        Engine::AnalyticsService::Set(std::move(analytics));
        if (_hooks.BeforeScene) _hooks.BeforeScene();
        for (const auto& [key, text] : stored)
            Engine::PlayerPrefs::SetString(key, text);
        Engine::Input::Reset();
        Start();
    }
    ~GameHarness() {
        _scene.reset();
        Brawnlane::RemoveServices();
        Engine::MainThreadDispatcher::Clear();
    }

    static Brawnlane::LaunchOptions DefaultOptions() { return TestBoot::DefaultOptions(); }
    /// The default options with --debug.
    static Brawnlane::LaunchOptions DebugOptions() {
        Brawnlane::LaunchOptions o = DefaultOptions();
        o.Debug = true;
        return o;
    }

    Engine::Scene& GetScene() { return *_scene; }
    void RunFrames(int frames) { _scene->RunFrames(frames); }
    void RunSeconds(double seconds) { _scene->RunSeconds(seconds); }
    /// Runs frames until `done` holds (true) or `maxSeconds` of game time pass (false).
    template <typename Pred>
    bool RunUntil(Pred done, double maxSeconds = 30) {
        const double end = Engine::Time::FrameTime() + maxSeconds;
        while (!done()) {
            if (Engine::Time::FrameTime() >= end) return false;
            _scene->RunFrames(1);
        }
        return true;
    }
    /// Runs until the level loaded at start-up is ready (InitLevelSceneEnd) and its runner
    /// has set itself up.
    void RunUntilLevelReady() {
        const std::size_t before = Events().Count(Brawnlane::EventEnum::InitLevelSceneEnd);
        if (!RunUntil(
                [&] { return Events().Count(Brawnlane::EventEnum::InitLevelSceneEnd) > before; }))
            throw std::runtime_error("the level did not finish loading");
        RunFrames(1);
    }

    Engine::PreferenceStore& Store() { return Engine::PlayerPrefs::Store(); }
    Brawnlane::GameManager& Game() { return *Brawnlane::GameManager::Instance(); }
    Brawnlane::DataManager& Data() { return *Brawnlane::DataManager::Instance(); }
    Brawnlane::PlayerDataEntity& Record() { return *Brawnlane::DataManager::GetPlayerData(); }
    EventLog& Events() { return *_events.Get(); }
    Engine::RecordingAnalyticsService& Analytics() { return *_analytics; }
    Engine::LocalAdService& Ads() {
        return static_cast<Engine::LocalAdService&>(Engine::AdService::Get());
    }

    /// Ends the scene and starts the game again on the same save store (a restart).
    void Restart() {
        _scene.reset();
        Start();
    }

private:
    void Start() {
        _scene = TestBoot::BuildScene(_hooks.OnSceneCreated);
        _events = &_scene->CreateGameObject("TestEventLog").AddComponent<EventLog>();
    }

    HarnessHooks _hooks;
    TempDir _dataDir;  // outlives the boot, which lets go of the store in it
    TestBoot _boot;
    std::unique_ptr<Engine::Scene> _scene;
    Engine::Ref<EventLog> _events;
    Engine::RecordingAnalyticsService* _analytics = nullptr;
};

}  // namespace TestSupport

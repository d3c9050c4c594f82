/*
 * Imitates an ad SDK by turning requests into jobs with a due time on a simulated clock.
 * AdvanceClock moves that clock, wakes the worker thread and blocks until the worker has run the
 * due jobs, which call the listeners. The mutex guards the queue, clock, counters, listener and
 * call log, and is released while a job runs. Showing a video and handling the overlay's events
 * stay on the main thread, which queues the resulting callbacks for the worker.
 */
#include "engine/platform/LocalAdService.h"

#include <algorithm>
#include <cassert>
#include <cctype>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/AdVideoOverlay.h"

namespace Engine {

namespace {

// One table serves both parsing and printing, so the two directions cannot disagree.
constexpr std::pair<LocalAdMode, const char*> kModes[] = {
    {LocalAdMode::Ok, "ok"},
    {LocalAdMode::NoFill, "no-fill"},
    {LocalAdMode::LoadError, "load-error"},
    {LocalAdMode::NotReady, "not-ready"},
    {LocalAdMode::PlayFail, "play-fail"},
    {LocalAdMode::CloseEarly, "close-early"},
};

bool LowerHex(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Error codes of the stand-in, in the style of mediation SDKs.
constexpr int kCodeNotInitialised = 2001;
constexpr int kCodeNoFill = 1001;
constexpr int kCodeNetwork = 1002;
constexpr int kCodeNotReady = 3001;
constexpr int kCodePlayback = 3002;

}  // namespace

// Matches the exact, case-sensitive name; on failure the caller's mode is left untouched.
bool LocalAdSettings::ParseMode(std::string_view text, LocalAdMode& mode) {
    for (const auto& [m, name] : kModes)
        if (text == name) {
            mode = m;
            return true;
        }
    return false;
}

const char* LocalAdSettings::ModeName(LocalAdMode mode) {
    for (const auto& [m, name] : kModes)
        if (m == mode) return name;
    return "?";
}

bool LocalAdService::IsValidAppId(std::string_view id) {
    // The length test comes first, so an empty id never reaches id[0].
    return id.size() == 14 && id[0] >= 'a' && id[0] <= 'z' && LowerHex(id.substr(1));
}

bool LocalAdService::IsValidAppKey(std::string_view key) {
    return key.size() == 32 && LowerHex(key);
}

LocalAdService::LocalAdService(LocalAdSettings settings)
    : _settings(std::move(settings)), _random(_settings.Seed) {
    // The random distribution requires its lower bound not to exceed the upper, so a range given
    // as 1.5 to 0.5 is turned into 0.5 to 1.5.
    if (_settings.LoadDelayMax < _settings.LoadDelayMin)
        std::swap(_settings.LoadDelayMin, _settings.LoadDelayMax);
    _worker = std::thread([this] { Run(); });
}

LocalAdService::~LocalAdService() {
    {
        // Setting the flag under the lock keeps a waiter from missing it between testing its
        // condition and falling asleep. Jobs still queued are dropped.
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    _done.notify_all();
    // A job already running is allowed to finish, because it uses members that are destroyed after
    // this.
    if (_worker.joinable()) _worker.join();
    // A video still on screen when the service goes: the game runs on.
    if (_overlay.Get()) Time::SetTimeScale(_savedTimeScale);
}

// [SECTION] Worker and clock

void LocalAdService::Schedule(double delay, Job job) {
    // Takes the mutex, which is not recursive, so the caller must not hold it. Jobs with the same
    // due time keep the order they were added in, which the callback order relies on; a negative
    // delay counts as 0.
    std::lock_guard lock(_mutex);
    _jobs.emplace(_clock + std::max(0.0, delay), std::move(job));
}

// Must not be called from a listener: the worker would then wait for a tick that only it can
// complete.
void LocalAdService::AdvanceClock(double seconds) {
    std::unique_lock lock(_mutex);
    if (_stop) return;
    _clock += std::max(0.0, seconds);
    const std::uint64_t tick = ++_tick;
    _wake.notify_all();
    // The frame goes on once the answers due by now have been handed over.
    _done.wait(lock, [&] { return _stop || _processedTick >= tick; });
}

void LocalAdService::Run() {
    std::unique_lock lock(_mutex);
    while (true) {
        _wake.wait(lock, [&] { return _stop || _processedTick < _tick; });
        if (_stop) break;
        // The tick is noted before the jobs run, so one that arrives meanwhile is not marked as
        // processed and gets its own pass.
        const std::uint64_t tick = _tick;
        // The small margin absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0,
        // yet a job due at 1.0 should run on the tenth. A job that queues another with delay 0
        // sees it run in this same pass.
        while (!_stop && !_jobs.empty() && _jobs.begin()->first <= _clock + 1e-9) {
            // The job is taken out of the map before unlocking, since it may schedule others. It
            // must run unlocked because jobs call Listener and other methods that take the mutex.
            Job job = std::move(_jobs.begin()->second);
            _jobs.erase(_jobs.begin());
            lock.unlock();
            job();
            lock.lock();
        }
        _processedTick = tick;
        _done.notify_all();
    }
}

std::shared_ptr<RewardedVideoListener> LocalAdService::Listener() const {
    // Returns an owning copy, so the listener stays alive through a callback even if another one
    // is set meanwhile.
    std::lock_guard lock(_mutex);
    return _listener;
}

void LocalAdService::Record(const char* call) {
    std::lock_guard lock(_mutex);
    _calls.emplace_back(call);
}

std::vector<std::string> LocalAdService::GetCalls() const {
    std::lock_guard lock(_mutex);
    return _calls;
}

void LocalAdService::SetMode(LocalAdMode mode) {
    std::lock_guard lock(_mutex);
    _settings.Mode = mode;
}

void LocalAdService::SetLoadDelay(double seconds) {
    std::lock_guard lock(_mutex);
    // Equal bounds make the drawn delay exact. Loads already queued keep the time they were given.
    _settings.LoadDelayMin = _settings.LoadDelayMax = std::max(0.0, seconds);
}

// [SECTION] Set-up calls

void LocalAdService::SetChannel(const std::string& channel) {
    Record("SetChannel");
    Log::Info("ad service: channel {}", channel);
}

void LocalAdService::SetDebugLog(bool) {
    Record("SetDebugLog");
}

int LocalAdService::GetDataConsent() const {
    std::lock_guard lock(_mutex);
    return _consent;
}

void LocalAdService::GetUserLocation(std::shared_ptr<AdLocationListener> listener) {
    Record("GetUserLocation");
    const int location = _settings.EuTraffic ? kLocationEu : kLocationOther;
    Schedule(0.1, [listener, location] {
        if (listener) listener->DidGetUserLocation(location);
    });
}

void LocalAdService::ShowConsentDialog() {
    Record("ShowConsentDialog");
    Overlay().ShowConsent();
}

void LocalAdService::Init(const std::string& appId, const std::string& appKey,
                          std::shared_ptr<AdInitListener> listener) {
    Record("Init");
    // The key is a secret of the build: it is checked, never echoed.
    std::string failure;
    if (!IsValidAppId(appId))
        failure = "invalid app id \"" + appId + "\"";
    else if (!IsValidAppKey(appKey))
        failure = "invalid app key";
    // The checks are done at once but the verdict is delivered after the delay; until then
    // CheckAdStatus reports "Initialising".
    Schedule(_settings.InitDelay, [this, listener, failure] {
        {
            // The flags are set before the listener hears of it, so a load requested from within
            // InitSuccess already finds the service initialised. The lock ends first, since such a
            // call takes it again.
            std::lock_guard lock(_mutex);
            _initDone = true;
            _initOk = failure.empty();
        }
        if (!listener) return;
        if (failure.empty())
            listener->InitSuccess();
        else
            listener->InitFail(failure);
    });
}

// [SECTION] Rewarded videos

void LocalAdService::SetRewardedListener(std::shared_ptr<RewardedVideoListener> listener) {
    Record("SetRewardedListener");
    std::lock_guard lock(_mutex);
    _listener = std::move(listener);
}

void LocalAdService::SetRewardedCustomData(const std::string&, const AdStringMap&) {
    Record("SetRewardedCustomData");
}

void LocalAdService::LoadRewarded(const std::string& placementId, const AdStringMap&) {
    Record("LoadRewarded");
    double delay;
    LocalAdMode mode;
    bool initOk;
    {
        // The mode and initialisation state are fixed when the load is requested, not when it
        // answers. With an InitDelay of 0.3, a load requested at 0 and answering at 0.5 still
        // fails as not initialised.
        std::lock_guard lock(_mutex);
        std::uniform_real_distribution<double> d(_settings.LoadDelayMin, _settings.LoadDelayMax);
        delay = d(_random);
        mode = _settings.Mode;
        initOk = _initOk;
    }
    Schedule(delay, [this, placementId, mode, initOk] {
        auto listener = Listener();
        if (!initOk) {
            if (listener)
                listener->OnLoadFailed(placementId, kCodeNotInitialised, "SDK not initialised");
            return;
        }
        switch (mode) {
            case LocalAdMode::NoFill:
                if (listener) listener->OnLoadFailed(placementId, kCodeNoFill, "no fill");
                return;
            case LocalAdMode::LoadError:
                if (listener) listener->OnLoadFailed(placementId, kCodeNetwork, "network error");
                return;
            // Reports success without raising the count, so IsRewardedReady stays false and a show
            // is refused.
            case LocalAdMode::NotReady:
                break;
            // Covers Ok, PlayFail and CloseEarly. The count is shared by all placements, and the
            // lock ends with this block, before the listener is called.
            default: {
                std::lock_guard lock(_mutex);
                ++_loaded;
            }
        }
        if (listener) listener->OnLoaded(placementId);
    });
}

bool LocalAdService::IsRewardedReady(const std::string&) {
    Record("IsRewardedReady");
    std::lock_guard lock(_mutex);
    return _loaded > 0;
}

std::string LocalAdService::CheckAdStatus(const std::string&) {
    std::lock_guard lock(_mutex);
    if (!_initDone) return "Initialising";
    if (!_initOk) return "InitFailed";
    return _loaded > 0 ? "Ready" : "NotLoaded";
}

void LocalAdService::ShowRewarded(const std::string& placementId) {
    Record("ShowRewarded");
    LocalAdMode mode;
    {
        std::lock_guard lock(_mutex);
        mode = _settings.Mode;
        if (_loaded == 0 || (_overlay.Get() && _overlay->IsPlaying())) {
            // Nothing loaded, or a video already on screen.
            const int code = kCodeNotReady;
            // Added to the queue directly because the mutex is held here and Schedule would lock
            // it again. The refusal arrives with the next tick.
            _jobs.emplace(_clock, [this, placementId, code] {
                if (auto l = Listener()) l->OnPlayFailed(placementId, code, "no ad ready");
            });
            return;
        }
        // The ad is used up even if playback then fails, so another show needs another load.
        --_loaded;
    }
    if (mode == LocalAdMode::PlayFail) {
        Schedule(0.2, [this, placementId] {
            if (auto l = Listener()) l->OnPlayFailed(placementId, kCodePlayback, "playback error");
        });
        return;
    }
    _showingPlacement = placementId;
    _rewarded = false;
    // Saved before time is stopped, so that closing the video, or destroying the service during
    // it, restores the game's own speed: a game at 0.5 returns to 0.5, not 1.
    _savedTimeScale = Time::GetTimeScale();
    Time::SetTimeScale(0);
    // A time of -1 stands for no early close.
    Overlay().Play(_settings.VideoSeconds, _settings.AutoClose,
                   mode == LocalAdMode::CloseEarly ? _settings.CloseEarlyAt : -1);
    Schedule(0, [this, placementId] {
        if (auto l = Listener()) l->OnPlayStart(placementId, {"local", 0.01});
    });
}

void LocalAdService::SendExtraReward(const std::string& placementId) {
    Schedule(0, [this, placementId] {
        if (auto l = Listener()) l->OnReward(placementId, {"local", 0.01});
    });
}

AdVideoOverlay* LocalAdService::GetOverlay() const {
    return _overlay.Get();
}

AdVideoOverlay& LocalAdService::Overlay() {
    // Reuses the overlay while the reference still finds it; otherwise a new one is built in the
    // active scene.
    if (AdVideoOverlay* o = _overlay.Get()) return *o;
    Scene* scene = Scene::Active();
    assert(scene && "the ad overlay needs a scene");
    TemplateRef advert;
    if (!_settings.AdvertTemplate.empty()) {
        LoadErrors errors;
        advert = AssetDatabase::Load<Template>(_settings.AdvertTemplate, &errors);
        // Load errors are only logged, and the overlay is created regardless.
        for (const auto& e : errors)
            Log::Warning("ad advert: {}", e.ToString());
    }
    // This weak pointer expires with the service, so an overlay that outlives it no longer calls
    // into a destroyed object.
    std::weak_ptr<int> alive = _alive;
    AdVideoOverlay& o = AdVideoOverlay::Create(*scene, advert, [this, alive](auto event) {
        if (alive.lock()) OnOverlayEvent(static_cast<int>(event));
    });
    _overlay = &o;
    return o;
}

void LocalAdService::OnOverlayEvent(int event) {
    using E = AdVideoOverlay::Event;
    // The jobs below run on the worker, so they carry copies of the placement and the reward flag
    // instead of reading these main-thread fields.
    const std::string placement = _showingPlacement;
    switch (static_cast<E>(event)) {
        case E::Finished:
            _rewarded = true;
            // Both callbacks share one job, which keeps the reward ahead of the play end.
            Schedule(0, [this, placement] {
                if (auto l = Listener()) {
                    l->OnReward(placement, {"local", 0.01});
                    l->OnPlayEnd(placement, {"local", 0.01});
                }
            });
            break;
        case E::Closed: {
            Time::SetTimeScale(_savedTimeScale);
            // Still false if the video was closed before Finished arrived, which is how the
            // listener learns that no reward was earned.
            const bool rewarded = _rewarded;
            Schedule(0, [this, placement, rewarded] {
                if (auto l = Listener()) l->OnClosed(placement, rewarded, {"local", 0.01});
            });
            break;
        }
        case E::ConsentGiven:
        case E::ConsentDenied: {
            std::lock_guard lock(_mutex);
            _consent = static_cast<E>(event) == E::ConsentGiven ? kConsentGranted : kConsentDenied;
            break;
        }
    }
}

}  // namespace Engine

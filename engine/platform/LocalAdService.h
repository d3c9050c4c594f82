// LocalAdService: the desktop stand-in for the ad mediation SDK, behaving like a real one.
// Initialisation answers after a short delay and fails for ids not of the SDK's forms (app id:
// a lowercase letter and 13 lowercase hex digits; app key: 32 lowercase hex digits). A load
// answers after a delay (seeded, LoadDelayMin..LoadDelayMax) with loaded or a failure; show
// plays the full-screen overlay (AdVideoOverlay) and stops game time under it. Callbacks come
// from the service's own thread in the order play start -> reward (at the end) -> play end ->
// closed(isReward). That thread waits on a clock the frame loop advances (AdClockSystem), so
// every answer lands on a known frame; it is joined when the service is destroyed.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>

#include "engine/core/Ref.h"
#include "engine/platform/AdService.h"

namespace Engine {

class AdVideoOverlay;

enum class LocalAdMode {
    Ok,          ///< loads, plays, rewards
    NoFill,      ///< every load fails: no ad to show
    LoadError,   ///< every load fails: network error
    NotReady,    ///< loads are reported, but the ad is never ready
    PlayFail,    ///< loads; showing fails
    CloseEarly,  ///< plays; the user closes it before the end and confirms
};

struct LocalAdSettings {
    LocalAdMode Mode = LocalAdMode::Ok;
    double InitDelay = 0.3;
    double LoadDelayMin = 0.5;
    double LoadDelayMax = 1.5;
    float VideoSeconds = 5;
    /// Seconds into the video at which CloseEarly's user asks to close.
    float CloseEarlyAt = 2;
    /// Traffic reported as coming from the EU (then an unknown consent asks the user).
    bool EuTraffic = false;
    /// Closes the video 1 s after its end (headless runs have nobody to press the button).
    bool AutoClose = false;
    std::uint32_t Seed = 1;
    /// Asset path of the advert shown in the video's card (empty: a plain card).
    std::string AdvertTemplate;

    /// "ok", "no-fill", "load-error", "not-ready", "play-fail", "close-early".
    static bool ParseMode(std::string_view text, LocalAdMode& mode);
    static const char* ModeName(LocalAdMode mode);
};

class LocalAdService final : public AdService {
public:
    explicit LocalAdService(LocalAdSettings settings);
    ~LocalAdService() override;

    void SetChannel(const std::string& channel) override;
    void SetDebugLog(bool on) override;
    int GetDataConsent() const override;
    bool IsEuTraffic() const override { return _settings.EuTraffic; }
    void GetUserLocation(std::shared_ptr<AdLocationListener> listener) override;
    void ShowConsentDialog() override;
    void Init(const std::string& appId, const std::string& appKey,
              std::shared_ptr<AdInitListener> listener) override;

    void SetRewardedListener(std::shared_ptr<RewardedVideoListener> listener) override;
    void SetRewardedCustomData(const std::string& placementId, const AdStringMap& data) override;
    void LoadRewarded(const std::string& placementId, const AdStringMap& extras) override;
    bool IsRewardedReady(const std::string& placementId) override;
    std::string CheckAdStatus(const std::string& placementId) override;
    void ShowRewarded(const std::string& placementId) override;

    void AdvanceClock(double seconds) override;

    const LocalAdSettings& GetSettings() const { return _settings; }
    void SetMode(LocalAdMode mode);
    /// Loads from now on take `seconds`.
    void SetLoadDelay(double seconds);
    /// Test hook: the service sends one more reward signal for the placement at the next tick.
    void SendExtraReward(const std::string& placementId);
    /// Calls made to the service, in order ("Init", "LoadRewarded", "ShowRewarded", …).
    std::vector<std::string> GetCalls() const;
    /// The overlay of the running scene, if a video or the consent dialog was ever shown.
    AdVideoOverlay* GetOverlay() const;

    static bool IsValidAppId(std::string_view id);
    static bool IsValidAppKey(std::string_view key);

private:
    using Job = std::function<void()>;
    void Schedule(double delay, Job job);
    void Run();
    void Record(const char* call);
    AdVideoOverlay& Overlay();
    void OnOverlayEvent(int event);
    std::shared_ptr<RewardedVideoListener> Listener() const;

    LocalAdSettings _settings;
    mutable std::mutex _mutex;
    std::condition_variable _wake, _done;
    std::multimap<double, Job> _jobs;  // due clock time -> job, in order of scheduling
    double _clock = 0;
    std::uint64_t _tick = 0, _processedTick = 0;
    bool _stop = false;
    bool _initDone = false, _initOk = false;
    int _loaded = 0;  // loads answered with loaded and not yet shown
    int _consent = kConsentUnknown;
    std::shared_ptr<RewardedVideoListener> _listener;
    std::vector<std::string> _calls;
    std::mt19937 _random;

    // Main thread only.
    Ref<AdVideoOverlay> _overlay;
    std::string _showingPlacement;
    bool _rewarded = false;
    float _savedTimeScale = 1;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);

    std::thread _worker;  // last: started once everything above exists
};

}  // namespace Engine

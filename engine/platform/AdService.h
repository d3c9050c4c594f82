// AdService: the ad mediation service the game shows rewarded videos through, as the phone's
// SDK offers it: channel, consent and location queries, initialisation, and the rewarded-video
// object (listener, custom data, load, readiness, show). Listener callbacks arrive on the
// service's own thread, as they do through the Android bridge; whoever handles them must hand
// them to the main thread before touching game state. Installed like the Android bridge
// (Get/Set). Until one is installed, Get() is a service that never initialises and never fills.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Scene.h"

namespace Engine {

using AdStringMap = std::map<std::string, std::string>;

/// What the service tells about one playing of an ad.
struct AdCallbackInfo {
    std::string AdNetwork;
    double Revenue = 0;
};

/// Rewarded-video events, called on the service's thread.
class RewardedVideoListener {
public:
    virtual ~RewardedVideoListener() = default;
    virtual void OnLoaded(const std::string& placementId) = 0;
    virtual void OnLoadFailed(const std::string& placementId, int code,
                              const std::string& message) = 0;
    virtual void OnPlayStart(const std::string& placementId, const AdCallbackInfo& info) = 0;
    virtual void OnPlayEnd(const std::string& placementId, const AdCallbackInfo& info) = 0;
    virtual void OnPlayFailed(const std::string& placementId, int code,
                              const std::string& message) = 0;
    virtual void OnClosed(const std::string& placementId, bool isReward,
                          const AdCallbackInfo& info) = 0;
    virtual void OnClicked(const std::string& placementId, const AdCallbackInfo& info) = 0;
    virtual void OnReward(const std::string& placementId, const AdCallbackInfo& info) = 0;
};

class AdInitListener {
public:
    virtual ~AdInitListener() = default;
    virtual void InitSuccess() = 0;
    virtual void InitFail(const std::string& message) = 0;
};

class AdLocationListener {
public:
    virtual ~AdLocationListener() = default;
    virtual void DidGetUserLocation(int location) = 0;
};

class AdService {
public:
    /// Location codes of DidGetUserLocation.
    static constexpr int kLocationUnknown = 0;
    static constexpr int kLocationEu = 1;
    static constexpr int kLocationOther = 2;
    /// Data-consent levels.
    static constexpr int kConsentUnknown = -1;
    static constexpr int kConsentDenied = 0;
    static constexpr int kConsentGranted = 1;

    virtual ~AdService() = default;

    virtual void SetChannel(const std::string& channel) = 0;
    virtual void SetDebugLog(bool on) = 0;
    virtual int GetDataConsent() const = 0;
    virtual bool IsEuTraffic() const = 0;
    virtual void GetUserLocation(std::shared_ptr<AdLocationListener> listener) = 0;
    /// Asks the user for data consent (main thread).
    virtual void ShowConsentDialog() = 0;
    virtual void Init(const std::string& appId, const std::string& appKey,
                      std::shared_ptr<AdInitListener> listener) = 0;

    virtual void SetRewardedListener(std::shared_ptr<RewardedVideoListener> listener) = 0;
    virtual void SetRewardedCustomData(const std::string& placementId, const AdStringMap& data) = 0;
    virtual void LoadRewarded(const std::string& placementId, const AdStringMap& extras) = 0;
    virtual bool IsRewardedReady(const std::string& placementId) = 0;
    /// A short status text of the placement, for logs.
    virtual std::string CheckAdStatus(const std::string& placementId) = 0;
    /// Shows the loaded video full screen (main thread).
    virtual void ShowRewarded(const std::string& placementId) = 0;

    /// The service's clock moves on by `seconds` of real time (the frame loop calls it through
    /// AdClockSystem). Answers due by then have been handed to the listeners when it returns.
    virtual void AdvanceClock(double /*seconds*/) {}

    /// The service in use.
    static AdService& Get();
    /// Installs `service` (null: the inert default); the previous one is destroyed here, which
    /// joins its thread.
    static void Set(std::unique_ptr<AdService> service);
};

/// Advances the installed ad service's clock by each frame's unscaled time: real time in the
/// window, the fixed frame time headless. It runs before the main-thread dispatcher drains, so
/// answers due in a frame are handled in that frame.
class AdClockSystem : public SceneSystem {
public:
    void OnFrameStart() override;
};

}  // namespace Engine

#include "engine/platform/AdService.h"

#include "engine/core/Time.h"

namespace Engine {

namespace {

/// No ad service on this build: initialisation fails and nothing ever loads. It answers at once,
/// on the caller's thread.
class NoAdService final : public AdService {
public:
    void SetChannel(const std::string&) override {}
    void SetDebugLog(bool) override {}
    int GetDataConsent() const override { return kConsentUnknown; }
    bool IsEuTraffic() const override { return false; }
    void GetUserLocation(std::shared_ptr<AdLocationListener> l) override {
        if (l) l->DidGetUserLocation(kLocationUnknown);
    }
    void ShowConsentDialog() override {}
    void Init(const std::string&, const std::string&, std::shared_ptr<AdInitListener> l) override {
        if (l) l->InitFail("no ad service installed");
    }
    void SetRewardedListener(std::shared_ptr<RewardedVideoListener> l) override { _listener = l; }
    void SetRewardedCustomData(const std::string&, const AdStringMap&) override {}
    // The failure goes to the listener set last; with none set, the request ends silently.
    void LoadRewarded(const std::string& placementId, const AdStringMap&) override {
        if (_listener) _listener->OnLoadFailed(placementId, 1, "no ad service installed");
    }
    bool IsRewardedReady(const std::string&) override { return false; }
    std::string CheckAdStatus(const std::string&) override { return "NoService"; }
    void ShowRewarded(const std::string&) override {}

private:
    std::shared_ptr<RewardedVideoListener> _listener;
};

// Built on first use, so a call made before any Set already finds the default in the slot.
std::unique_ptr<AdService>& AdSlot() {
    static std::unique_ptr<AdService> slot = std::make_unique<NoAdService>();
    return slot;
}

}  // namespace

AdService& AdService::Get() {
    return *AdSlot();
}

void AdService::Set(std::unique_ptr<AdService> service) {
    // The old service (and its thread) goes before the new one starts answering.
    AdSlot().reset();
    // Null refills the slot with the default, because Get dereferences it without a check.
    AdSlot() = service ? std::move(service) : std::make_unique<NoAdService>();
}

void AdClockSystem::OnFrameStart() {
    AdService::Get().AdvanceClock(Time::UnscaledDeltaTime());
}

}  // namespace Engine

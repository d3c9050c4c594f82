// AnalyticsScenes: the game's glue over the analytics service. It starts the service, forwards
// mission and custom events, and reports each rewarded-video view as a small charge whose
// success report it repeats three times, one pass every 3 s of fixed steps. It creates itself
// on first use. Main thread only: the ad glue hands its callbacks over before calling here.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/platform/AnalyticsService.h"

namespace Brawnlane {

class AnalyticsScenes : public Engine::Component {
public:
    static constexpr int LV_BEGIN = 0;
    static constexpr int LV_COMPLET = 1;
    static constexpr int LV_FAILED = 2;
    /// Success reports sent per charge.
    static constexpr int kChargeReports = 3;
    /// Seconds between passes over the pending charges.
    static constexpr float kPassInterval = 3;

    /// Pending charge orders: order id -> success reports still to send.
    std::map<std::string, int> ChargeDic;

    /// The glue of the active scene: the stored one, else one found in the scene, else a new
    /// object "AnalyticsScenes" with it. Null without a scene.
    static AnalyticsScenes* Instance();

    /// Starts the service with ConstApp's ids and the device's anonymous profile. Once.
    void init();
    /// A mission event: 0 begun, 1 completed, 2 failed (with `cause`); other states do nothing.
    static void event_lv(int state, const std::string& missionId, const std::string& cause);
    static void event_custom(const std::string& _eventId, const std::string& _key,
                             const std::string& _value);
    /// Parameters go on unchanged, in their order.
    static void event_dic(const std::string& _eventId, const Engine::AnalyticsFields& parameters);
    /// Reports an ad view as a charge of 1 CNY paid by "AD". Order ids are the Unix time in
    /// seconds, made unique: a second charge within the same second takes the next number.
    void ShowCharge(const std::string& _iapId);
    /// The current Unix time in whole seconds (rounded).
    static std::int64_t GetTimeStamp();

    /// Seconds of fixed steps since the last pass over ChargeDic.
    float GetTimeSinceLastPass() const { return _lastTime; }

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    static void Reflect(Engine::TypeBuilder<AnalyticsScenes>&) {}

private:
    float _lastTime = 0;
    std::int64_t _lastOrder = 0;
    bool _started = false;
};

}  // namespace Brawnlane

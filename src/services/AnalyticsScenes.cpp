/*
 * Passes mission and custom events straight to AnalyticsService and keeps a small ledger of
 * charges in ChargeDic. ShowCharge opens an entry there and requests the charge; FixedUpdate later
 * walks the ledger, sends one success report per entry and removes an entry once its count is used
 * up. The event methods are static and need no component, while the ledger, its clock and the
 * start flag belong to the component that Instance finds or creates.
 */
#include "src/services/AnalyticsScenes.h"

#include <chrono>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "src/core/SceneInstance.h"
#include "src/services/ConstApp.h"

namespace Brawnlane {

using namespace Engine;

AnalyticsScenes* AnalyticsScenes::Instance() {
    if (AnalyticsScenes* a = SceneInstance<AnalyticsScenes>::Get()) return a;
    Scene* scene = Scene::Active();
    if (!scene) return nullptr;
    AnalyticsScenes* found = scene->FindObjectOfType<AnalyticsScenes>(true);
    if (!found) found = &scene->CreateGameObject("AnalyticsScenes").AddComponent<AnalyticsScenes>();
    SceneInstance<AnalyticsScenes>::Set(found);
    return found;
}

void AnalyticsScenes::Awake() {
    // A component already stored keeps its place, so a second one waking later does not take over
    // from the one that holds the pending charges.
    if (!SceneInstance<AnalyticsScenes>::Get()) SceneInstance<AnalyticsScenes>::Set(this);
}

void AnalyticsScenes::OnDestroy() {
    SceneInstance<AnalyticsScenes>::Clear(this);
}

void AnalyticsScenes::init() {
    if (_started) return;
    // Set before the service starts, so a repeated call returns at once.
    _started = true;
    Log::Info("Developer analytics init begin");
    AnalyticsService& sdk = AnalyticsService::Get();
    sdk.Start(ConstApp::StatAppId, ConstApp::StatChannelId);
    Log::Info("Developer analytics init complete");
    sdk.SetProfile(sdk.GetDeviceId(), AnalyticsService::kProfileAnonymous);
}

void AnalyticsScenes::event_lv(int state, const std::string& missionId, const std::string& cause) {
    AnalyticsService& sdk = AnalyticsService::Get();
    switch (state) {
        case LV_BEGIN:
            sdk.MissionBegin(missionId);
            Log::Info("Developer mission begin: {}", missionId);
            break;
        case LV_COMPLET:
            sdk.MissionCompleted(missionId);
            Log::Info("Developer mission completed: {}", missionId);
            break;
        case LV_FAILED:
            sdk.MissionFailed(missionId, cause);
            Log::Info("Developer mission failed: {} cause: {}", missionId, cause);
            break;
        default:
            break;
    }
}

void AnalyticsScenes::event_custom(const std::string& _eventId, const std::string& _key,
                                   const std::string& _value) {
    Log::Info("Developer event_custom: {} {} {}", _eventId, _key, _value);
    AnalyticsService::Get().CustomEvent(_eventId, {{_key, _value}});
}

void AnalyticsScenes::event_dic(const std::string& _eventId, const AnalyticsFields& parameters) {
    AnalyticsService::Get().CustomEvent(_eventId, parameters);
}

std::int64_t AnalyticsScenes::GetTimeStamp() {
    using namespace std::chrono;
    const double s = duration<double>(system_clock::now().time_since_epoch()).count();
    return static_cast<std::int64_t>(std::llround(s));
}

void AnalyticsScenes::ShowCharge(const std::string& _iapId) {
    // Two charges in one second would share an id and one would be lost.
    const std::int64_t order = std::max(GetTimeStamp(), _lastOrder + 1);
    // Kept so that the next id is strictly greater: charges made at seconds 1000, 1000 and 1001
    // get the ids 1000, 1001 and 1002.
    _lastOrder = order;
    const std::string id = std::to_string(order);
    ChargeDic[id] = kChargeReports;
    AnalyticsService::Get().ChargeRequest(id, _iapId, 1.0, "CNY", 1.0, "AD");
}

void AnalyticsScenes::FixedUpdate() {
    // Tested before this step's time is added, so the pass runs in the step after the sum exceeds
    // the interval.
    if (_lastTime > kPassInterval) {
        // A copy is walked because the loop erases from ChargeDic, which would invalidate the
        // iterator in use. A count of 3 becomes 2, then 1, then the entry goes: three reports in
        // three passes.
        const auto snapshot = ChargeDic;
        for (const auto& [order, n] : snapshot) {
            AnalyticsService::Get().ChargeSuccess(order);
            if (n - 1 > 0)
                ChargeDic[order] = n - 1;
            else
                ChargeDic.erase(order);
        }
        _lastTime = 0;
    }
    _lastTime += Time::DeltaTime();
}

}  // namespace Brawnlane

// MagnetFloorItem: a floor patch that pulls discs off the barbell of a runner standing on it.
// Each physics step the runner stays in its volume it crackles and asks the runner to pull;
// the runner takes one disc per interval and reports its count for the visit, and the floor's
// collider switches off for good once a visit has taken more than one.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "src/track/ItemBaseObj.h"

namespace Brawnlane {

class MagnetFloorItem : public ItemBaseObj {
public:
    /// Kept with the floor; the pull cadence is the runner tuning's AdsorbInterval.
    float AdsorbInterval = 0.2f;

    void Awake() override;
    void OnTriggerStay(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

    /// The runner's count of discs this visit took; above 1 the floor goes inert.
    void SetAdsorbNum(int adsorbNum);
    int GetAdsorbNum() const { return _adsorbNum; }

    static void Reflect(Engine::TypeBuilder<MagnetFloorItem>& t);

private:
    int _adsorbNum = 0;
};

}  // namespace Brawnlane

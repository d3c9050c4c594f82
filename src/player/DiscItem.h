// DiscItem: one weight disc. It lies on the track until the runner takes it and then sits in a
// slot of the barbell. For now it knows where it is and can be placed on a barbell; pickups,
// drops and magnets come with the barbell's own work.
#pragma once

#include "engine/core/Ref.h"
#include "src/player/DiscState.h"
#include "src/track/ItemBaseObj.h"

namespace Brawnlane {

class BarbellController;

class DiscItem : public ItemBaseObj {
public:
    void Awake() override;
    /// Every enabling starts on the floor, with a trigger collider.
    void OnEnable() override;

    /// Puts the disc on `barbell` at local x = posX, unrotated and unscaled.
    void PutBarBell(BarbellController* barbell, float posX);
    BarbellController* GetBarbell() const;
    /// Floor while on the track; Player once placed on a barbell.
    DiscState GetDiscState() const { return _discState; }

private:
    DiscState _discState = DiscState::Floor;
    Engine::Ref<BarbellController> _barbell;
};

}  // namespace Brawnlane

// DiamondItem: a diamond on the track. The runner's body or its magnet range collects it on
// touch: one gold for the level (through the icon that flies to the gold counter, or at once
// without one), a ting, a short vibration and a sparkle, and the diamond is gone.
#pragma once

#include "engine/physics/Collider.h"
#include "src/track/ItemBaseObj.h"

namespace Brawnlane {

class DiamondItem : public ItemBaseObj {
public:
    void Awake() override;
    void OnTriggerEnter(Engine::Collider& other) override;

    /// Whether it has been collected (it is destroyed at the end of that frame).
    bool IsTaken() const { return _taken; }

private:
    // The diamond stays until the end of the frame, so the body and the magnet range can both
    // touch it in one step: the first touch takes it.
    bool _taken = false;
};

}  // namespace Brawnlane

// MagnetItem: a magnet on the track. The runner that touches it gets its magnet range for
// DurTime seconds (a running magnet starts over with the new time), and the magnet is gone.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "src/track/ItemBaseObj.h"

namespace Brawnlane {

class MagnetItem : public ItemBaseObj {
public:
    /// Seconds the runner's magnet range stays on; set per magnet.
    float DurTime = 5;

    void Awake() override;
    void OnTriggerEnter(Engine::Collider& other) override;

    bool IsTaken() const { return _taken; }

    static void Reflect(Engine::TypeBuilder<MagnetItem>& t);

private:
    bool _taken = false;
};

}  // namespace Brawnlane

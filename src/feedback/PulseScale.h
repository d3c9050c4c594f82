// PulseScale: breathes an object's scale around its authored size, for soft highlights such
// as the ring of the magnet's range.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Brawnlane {

class PulseScale : public Engine::Component {
public:
    /// Largest change of the scale, as a share of the authored one.
    float Amplitude = 0.05f;
    /// Seconds of one breath; not positive: no pulse.
    float Period = 1;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<PulseScale>& t);

private:
    Engine::Vector3 _baseScale{1, 1, 1};
    float _time = 0;
};

}  // namespace Brawnlane

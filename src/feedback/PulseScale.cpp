/*
 * Scales an object's x and z by a sine wave while y keeps its authored size.
 */
#include "src/feedback/PulseScale.h"

#include <cmath>
#include <numbers>

#include "engine/core/Time.h"
#include "src/data/ComfortSettings.h"

namespace Brawnlane {

using namespace Engine;

void PulseScale::Reflect(TypeBuilder<PulseScale>& t) {
    t.Field("Amplitude", &PulseScale::Amplitude).Field("Period", &PulseScale::Period);
}

// Every pulse is computed from this stored scale, not from the current one, so changes never add
// up.
void PulseScale::Awake() {
    _baseScale = GetTransform().GetLocalScale();
}

// Restarting the clock makes a re-enabled object begin at its authored size.
void PulseScale::OnEnable() {
    _time = 0;
}

void PulseScale::Update() {
    if (!(Period > 0)) return;
    _time = std::fmod(_time + Time::DeltaTime(), Period);
    // With Amplitude 0.05 and a motion scale of 1, the factor peaks at 1.05 after a quarter period
    // and bottoms at 0.95 after three quarters.
    const float k = 1 + Amplitude * ComfortSettings::MotionScale() *
                            std::sin(2 * std::numbers::pi_v<float> * _time / Period);
    GetTransform().SetLocalScale(Vector3(_baseScale.x * k, _baseScale.y, _baseScale.z * k));
}

}  // namespace Brawnlane

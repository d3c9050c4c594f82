/*
 * Computes an object's local place and rotation each frame from the authored ones and two running
 * clocks, one for the turn and one for the bob.
 */
#include "src/feedback/SpinBob.h"

#include <cmath>
#include <numbers>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Brawnlane {

using namespace Engine;

void SpinBob::Reflect(TypeBuilder<SpinBob>& t) {
    t.Field("SpinSpeed", &SpinBob::SpinSpeed)
        .Field("BobHeight", &SpinBob::BobHeight)
        .Field("BobPeriod", &SpinBob::BobPeriod);
}

void SpinBob::Awake() {
    _basePosition = GetTransform().GetLocalPosition();
    _baseRotation = GetTransform().GetLocalRotation();
}

void SpinBob::Update() {
    const float dt = Time::DeltaTime();
    // Wrapping keeps the angle small, so float precision does not wear off over a long run; at 90
    // degrees per second it wraps every 4 s.
    _angle = std::fmod(_angle + SpinSpeed * dt, 360.0f);
    float lift = 0;
    if (BobPeriod > 0) {
        _time = std::fmod(_time + dt, BobPeriod);
        // With height 0.1 and period 1.5 the top, +0.1, comes at 0.375 s and the bottom, -0.1, at
        // 1.125 s.
        lift = BobHeight * std::sin(2 * std::numbers::pi_v<float> * _time / BobPeriod);
    }
    GetTransform().SetLocalPositionAndRotation(_basePosition + Vector3(0, lift, 0),
                                               Math::Euler(0, _angle, 0) * _baseRotation);
}

}  // namespace Brawnlane

/*
 * Computes the pose afresh each frame from one running clock and the local position stored at
 * creation, so the offsets never add up.
 */
#include "src/track/PeopleIdle.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Brawnlane {

using namespace Engine;

void PeopleIdle::Awake() {
    _basePosition = GetTransform().GetLocalPosition();
    _time = Random::Range(0.0f, 10.0f);
    _pace = Random::Range(0.85f, 1.15f);
}

void PeopleIdle::Update() {
    if (!(Period > 0)) return;
    _time += Time::DeltaTime() * _pace;
    const float phase = _time / Period * 6.2831853f;
    Transform& t = GetTransform();
    t.SetLocalRotation(Math::Euler(0, 0, std::sin(phase) * SwayAngle));
    // The bob stays between 0 and BobHeight and runs at twice the sway's rate, peaking at both
    // ends of the lean.
    t.SetLocalPosition(_basePosition + Vector3{0, (1 - std::cos(2 * phase)) * 0.5f * BobHeight, 0});
}

}  // namespace Brawnlane

// SpinBob: turns an object about its vertical axis and bobs it up and down around its authored
// place, so that pickups on the track catch the eye.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Brawnlane {

class SpinBob : public Engine::Component {
public:
    /// Turn about the local vertical, degrees per second.
    float SpinSpeed = 90;
    /// Largest rise and fall from the authored height, scene units.
    float BobHeight = 0.1f;
    /// Seconds of one rise and fall; not positive: no bob.
    float BobPeriod = 1.5f;

    void Awake() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<SpinBob>& t);

private:
    Engine::Vector3 _basePosition{0, 0, 0};
    Engine::Quaternion _baseRotation{1, 0, 0, 0};
    float _angle = 0;
    float _time = 0;
};

}  // namespace Brawnlane

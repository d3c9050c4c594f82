// PeopleIdle: the idle of a crowd person's figure (a child of the person): a slow sway and
// breathing bob, each person at its own phase and pace so a crowd never moves in step.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Brawnlane {

class PeopleIdle : public Engine::Component {
public:
    /// Sway to either side, degrees.
    float SwayAngle = 6;
    /// Bob up and down, scene units.
    float BobHeight = 0.04f;
    /// Seconds of one sway; each person runs 15 % faster or slower at random.
    float Period = 1.6f;

    void Awake() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<PeopleIdle>& t) {
        t.Field("SwayAngle", &PeopleIdle::SwayAngle)
            .Field("BobHeight", &PeopleIdle::BobHeight)
            .Field("Period", &PeopleIdle::Period);
    }

private:
    Engine::Vector3 _basePosition{0, 0, 0};
    float _time = 0;
    float _pace = 1;
};

}  // namespace Brawnlane

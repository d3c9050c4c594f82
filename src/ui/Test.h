// Test: a development probe that writes the fingers' screen movement of every frame to the
// log. It is not part of the game scene; put it on an object to watch the touch input.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"

namespace Brawnlane {

class Test : public Engine::Component {
public:
    void Update() override;

    static void Reflect(Engine::TypeBuilder<Test>&) {}
};

}  // namespace Brawnlane

// FinishDiamondArea: the diamond zone before the finish line; the background turns to its
// diamond colour.
#pragma once

#include "engine/core/Component.h"

namespace Brawnlane {

class FinishDiamondArea : public Engine::Component {
public:
    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace Brawnlane

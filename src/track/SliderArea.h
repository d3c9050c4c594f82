// SliderArea: the volume over a slide's rails; the runner slides while inside it and runs
// again when it leaves.
#pragma once

#include "engine/core/Component.h"

namespace Brawnlane {

class SliderArea : public Engine::Component {
public:
    void OnTriggerEnter(Engine::Collider& other) override;
    /// Always asks for Normal, whatever the runner has turned to meanwhile.
    void OnTriggerExit(Engine::Collider& other) override;
};

}  // namespace Brawnlane

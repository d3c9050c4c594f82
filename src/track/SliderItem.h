// SliderItem: marks a slide rail in the level templates; no behaviour of its own (the runner
// recognises rails by their Slider tag).
#pragma once

#include "engine/core/Component.h"

namespace Brawnlane {

class SliderItem final : public Engine::Component {};

}  // namespace Brawnlane

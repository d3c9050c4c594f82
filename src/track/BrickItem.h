// BrickItem: marks a brick of a brick wall in the level templates; no behaviour of its own.
#pragma once

#include "engine/core/Component.h"

namespace Brawnlane {

class BrickItem final : public Engine::Component {};

}  // namespace Brawnlane

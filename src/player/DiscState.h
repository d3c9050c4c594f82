// Where a weight disc is: lying on the track or stacked on the barbell.
#pragma once

#include <cstdint>

#include "engine/core/EnumNames.h"

namespace Brawnlane {

enum class DiscState : std::int32_t {
    Floor = 0,   ///< lying on the track; every enabling of a disc starts here
    Player = 1,  ///< attached to the barbell
};

}  // namespace Brawnlane

ENGINE_ENUM_NAMES(Brawnlane::DiscState, {Brawnlane::DiscState::Floor, "Floor"},
                  {Brawnlane::DiscState::Player, "Player"});

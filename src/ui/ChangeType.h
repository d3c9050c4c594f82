// Timing curve of a rolling number counter.
#pragma once

#include <cstdint>

#include "engine/core/EnumNames.h"

namespace Brawnlane {

enum class ChangeType : std::int32_t {
    Linear = 0,
    Easein = 1,
    Easeout = 2,
};

}  // namespace Brawnlane

ENGINE_ENUM_NAMES(Brawnlane::ChangeType, {Brawnlane::ChangeType::Linear, "Linear"},
                  {Brawnlane::ChangeType::Easein, "Easein"},
                  {Brawnlane::ChangeType::Easeout, "Easeout"});

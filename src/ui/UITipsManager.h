// UITipsManager: the guide hints shown on the first level. GuideType names the three hints.
#pragma once

#include <cstdint>

#include "engine/core/EnumNames.h"

namespace Brawnlane {

class UITipsManager {
public:
    /// Which guide hint to show; all three appear on level 1 only.
    enum class GuideType : std::int32_t {
        Start = 0,       ///< when the run starts
        Dash = 1,        ///< when the runner enters the dash start area
        FinishDash = 2,  ///< when the runner enters the finish dash start area
    };
};

}  // namespace Brawnlane

ENGINE_ENUM_NAMES(Brawnlane::UITipsManager::GuideType,
                  {Brawnlane::UITipsManager::GuideType::Start, "Start"},
                  {Brawnlane::UITipsManager::GuideType::Dash, "Dash"},
                  {Brawnlane::UITipsManager::GuideType::FinishDash, "FinishDash"});

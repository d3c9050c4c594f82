// AnalyticsManager: the game's analytics reports. For now the level reports go to a recording
// sink (and the log) that tests and the debug tools read; the analytics service behind it comes
// with the services work.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/EnumNames.h"

namespace Brawnlane {

class AnalyticsManager {
public:
    /// What happened to a level.
    enum class EnumAnalyticsLevelState : std::int32_t {
        Start = 0,
        COMPLET = 1,
        FAILED = 2,
    };

    /// One level report as it was made.
    struct LevelEvent {
        EnumAnalyticsLevelState State;
        std::string LevelName;
        std::string Remark;
    };

    /// Reports a level event ("<level number>_<level id>", with a free remark).
    static void StatLevelEvent(EnumAnalyticsLevelState state, std::string levelName,
                               std::string remark);

    /// The level reports made so far, oldest first.
    static const std::vector<LevelEvent>& GetLevelEvents();
    static void ClearLevelEvents();
};

}  // namespace Brawnlane

ENGINE_ENUM_NAMES(Brawnlane::AnalyticsManager::EnumAnalyticsLevelState,
                  {Brawnlane::AnalyticsManager::EnumAnalyticsLevelState::Start, "Start"},
                  {Brawnlane::AnalyticsManager::EnumAnalyticsLevelState::COMPLET, "COMPLET"},
                  {Brawnlane::AnalyticsManager::EnumAnalyticsLevelState::FAILED, "FAILED"});

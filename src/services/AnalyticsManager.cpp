#include "src/services/AnalyticsManager.h"

#include <utility>

#include "engine/core/Log.h"

namespace Brawnlane {

namespace {
std::vector<AnalyticsManager::LevelEvent>& Sink() {
    static std::vector<AnalyticsManager::LevelEvent> sink;
    return sink;
}
}  // namespace

void AnalyticsManager::StatLevelEvent(EnumAnalyticsLevelState state, std::string levelName,
                                      std::string remark) {
    Engine::Log::Info("level event {} {} \"{}\"", Engine::EnumName(state), levelName, remark);
    Sink().push_back({state, std::move(levelName), std::move(remark)});
}

const std::vector<AnalyticsManager::LevelEvent>& AnalyticsManager::GetLevelEvents() {
    return Sink();
}

void AnalyticsManager::ClearLevelEvents() {
    Sink().clear();
}

}  // namespace Brawnlane

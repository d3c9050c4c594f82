/*
 * Turns level and video events into named entries for the analytics glue. Level events go out by
 * up to two routes, a mission event and a "LevelInfo" dictionary, and the dictionaries are keyed
 * by a label built from the saved level.
 */
#include "src/services/AnalyticsManager.h"

#include "src/data/DataManager.h"
#include "src/data/PlayerDataEntity.h"
#include "src/services/AnalyticsScenes.h"

namespace Brawnlane {

const char* AnalyticsManager::StateName(EnumAnalyticsLevelState state) {
    switch (state) {
        case EnumAnalyticsLevelState::Start:
            return "Start";
        case EnumAnalyticsLevelState::COMPLET:
            return "COMPLET";
        case EnumAnalyticsLevelState::FAILED:
            return "FAILED";
    }
    return "";
}

std::string AnalyticsManager::GetLevelStr(int level) {
    std::string s;
    if (level <= 10) {
        s = std::to_string(level);
    } else if (level <= 500) {
        // The upper bound is 11q, as the dashboards expect (level 100 -> 101-110).
        const int q = level / 10;
        s = std::to_string(10 * q + 1) + "-" + std::to_string(11 * q);
    } else {
        const int q = level / 100;
        s = std::to_string(100 * q + 1) + "-" + std::to_string(110 * q);
    }
    return s + "关";
}

int AnalyticsManager::RecordLevel() {
    const PlayerDataEntity* record = DataManager::GetPlayerData();
    // Without player data the level counts as 0, which the dictionaries report as level 1.
    return record ? record->Level : 0;
}

void AnalyticsManager::StatLevelEvent(EnumAnalyticsLevelState state, std::string levelName,
                                      std::string remark) {
    // The limit applies to the mission event alone; the dictionary below is sent at every level.
    if (RecordLevel() < kMissionLevelLimit)
        AnalyticsScenes::event_lv(static_cast<int>(state), levelName, remark);
    LevelEvent(state, remark);
}

void AnalyticsManager::LevelEvent(EnumAnalyticsLevelState state, const std::string& remark) {
    std::string s = StateName(state);
    // The reason is joined without a separator: remark "X" gives "FAILEDX".
    if (state == EnumAnalyticsLevelState::FAILED) s += remark;
    const std::string b = GetLevelStr(RecordLevel() + 1);
    // The level label serves as a value and then as a key, so each label gets its own breakdown of
    // states. A saved level of 4 gives "5关".
    AnalyticsScenes::event_dic("LevelInfo", {{"已达到关卡", b}, {b, s}, {"失败原因", remark}});
}

void AnalyticsManager::VideoEvent(std::string remark) {
    // The remark is sent twice, once under the overall key and once under the current level's
    // label.
    AnalyticsScenes::event_dic("VideoInfo",
                               {{"汇总", remark}, {GetLevelStr(RecordLevel() + 1), remark}});
}

}  // namespace Brawnlane

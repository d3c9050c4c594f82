// AnalyticsManager: the game's vocabulary for analytics: level events (start, completion,
// failure) and rewarded-video events, each tagged with the player's level bucket ("21-22关").
// Main thread only.
#pragma once

#include <string>

namespace Brawnlane {

class AnalyticsManager {
public:
    /// The value names are sent as text, spelled so.
    enum class EnumAnalyticsLevelState { Start = 0, COMPLET = 1, FAILED = 2 };

    /// A level event; `levelName` is "<record Level + 1>_<LevelId>" for played levels. Mission
    /// events stop once the record's Level reaches 50; "LevelInfo" events always go.
    static void StatLevelEvent(EnumAnalyticsLevelState state, std::string levelName,
                               std::string remark);
    /// A rewarded-video event ("复活start", "复活success", …).
    static void VideoEvent(std::string remark);

    /// The level bucket label of level number `level` (record Level + 1): "7关", "21-22关",
    /// "701-770关".
    static std::string GetLevelStr(int level);
    /// The name of a state as sent.
    static const char* StateName(EnumAnalyticsLevelState state);

    /// Record levels from this one on send no mission events.
    static constexpr int kMissionLevelLimit = 50;

private:
    static void LevelEvent(EnumAnalyticsLevelState state, const std::string& remark);
    /// The saved record's Level (0 without a record).
    static int RecordLevel();
};

}  // namespace Brawnlane

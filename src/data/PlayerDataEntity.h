// PlayerDataEntity: everything the game remembers between starts, stored as one compact JSON
// text whose members follow the field order below. A loaded record is brought into a valid
// state by RepairData before the game uses it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Brawnlane {

class PlayerDataEntity {
public:
    /// Written at creation; not read by the game.
    std::string Name;
    /// Saved gold; operations keep it at 0 or above.
    int Gold = 0;
    /// Levels completed: the zero-based number of the level to play next.
    int Level = 0;
    /// Muscle upgrade level, a `Level` of the level table.
    int MuscleLevel = 0;
    /// Limit upgrade level, a `Level` of the level table.
    int MuscleLimitLevel = 0;
    /// Disc skins owned, in the order obtained; absent in records that never had one.
    std::optional<std::vector<int>> SkinList;
    /// The selected disc skin; one of `SkinList` after repair.
    int SkinId = 0;
    /// Victories that advanced the progress towards the next disc skin.
    int SkinStep = 0;
    bool IsAudio = false;
    bool IsVibration = false;
    /// Body skins owned, in the order obtained.
    std::optional<std::vector<int>> BodySkinList;
    /// The worn body skin; one of `BodySkinList` after repair.
    int BodySkinId = 0;
    /// Body skin id -> rewarded videos watched towards unlocking it.
    std::optional<std::map<int, int>> AdsSkinList;

    /// The record of a first start, before repair: "Player", upgrade levels 1, sound and
    /// vibration on, everything else empty.
    static PlayerDataEntity CreateNew();

    /// Upgrade levels into 1..maxPlayerLevel (an empty table makes them 0), skin lists at least
    /// [1] with the selections among them, the video counts present.
    void RepairData(int maxPlayerLevel);

    /// The stored form: compact JSON, members in field order, absent lists as null.
    std::string ToJson() const;
    /// Reads a stored text member by member. Members are matched by name; missing ones keep the
    /// empty record's value and unknown ones are ignored. A known member of the wrong kind takes
    /// a new record's value (an element of the wrong kind is left out of its list), gold below
    /// 0 becomes 0 and the level number is clamped into 0..kMaxLevel; each such member is named,
    /// with what it held and what it became, in `repaired`. Null and the reason only when the
    /// text is not JSON or not an object.
    static std::optional<PlayerDataEntity> FromJson(std::string_view text, std::string& error,
                                                    std::vector<std::string>* repaired = nullptr);

    /// The highest level number a record holds: the most the game shows, and far enough from
    /// the integer limit that the level's display number (Level + 1) cannot overflow.
    static constexpr int kMaxLevel = 99999;

    bool operator==(const PlayerDataEntity&) const = default;
};

}  // namespace Brawnlane

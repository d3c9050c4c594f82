/*
 * Converts the saved player record to JSON text and back, and repairs what a loaded text leaves
 * unusable. FromJson parses the text, then a Reader copies one member at a time into an empty
 * record, noting each value it replaces instead of failing the load. The result can still hold
 * out-of-range upgrade levels or a selection that is not owned, so RepairData has to follow, as it
 * does for CreateNew. ToJson and FromJson share their member names, so a renamed or added field
 * has to change in both.
 */
#include "src/data/PlayerDataEntity.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/assets/TypeRegistry.h"

namespace Brawnlane {

namespace {

using Json = nlohmann::json;

// [SECTION] Reading members

/// Reads the members of one stored object; a member that cannot be used as it is keeps the
/// value it was given and is noted with the reason.
struct Reader {
    const Json& Object;
    std::vector<std::string>& Repaired;

    // Null means the member is missing. A stored JSON null gives a valid pointer instead, which
    // the list and map readers take as absent and the other readers as a wrong kind.
    const Json* Find(const char* name) const {
        auto it = Object.find(name);
        return it == Object.end() ? nullptr : &*it;
    }
    // Gold stored as -5 is noted as "Gold: -5 lies outside 0..2147483647; 0 is used".
    void Note(const std::string& name, const std::string& reason, const std::string& used) const {
        Repaired.push_back(name + ": " + reason + "; " + used + " is used");
    }
    void Int(const char* name, int& out, int fallback) const {
        const Json* v = Find(name);
        if (!v) return;
        if (!Engine::Detail::JsonToInt(*v, out)) {
            out = fallback;
            Note(name, "expected a 32-bit integer, got " + v->dump(), std::to_string(fallback));
        }
    }
    /// An integer limited to lo..hi: integers outside (of any size) are clamped, values of
    /// another kind take `fallback`.
    void ClampedInt(const char* name, int& out, int lo, int hi, int fallback) const {
        const Json* v = Find(name);
        if (!v) return;
        // Tested first because is_number_integer is also true for unsigned values:
        // 18446744073709551615 read as int64 would become -1 and clamp to `lo` instead of `hi`.
        // Only `hi` is applied here, which is enough for a `lo` of 0 or less.
        if (v->is_number_unsigned()) {
            out = static_cast<int>(
                std::min<std::uint64_t>(v->get<std::uint64_t>(), static_cast<std::uint64_t>(hi)));
        } else if (v->is_number_integer()) {
            out = static_cast<int>(std::clamp<std::int64_t>(v->get<std::int64_t>(), lo, hi));
        } else if (v->is_number_float() && std::isfinite(v->get<double>()) &&
                   std::floor(v->get<double>()) == v->get<double>()) {
            // Clamped as a double before the cast, since converting 1e300 straight to int is
            // undefined. 5.0 is taken as 5, while 5.5 fails the floor test and gets the fallback.
            out = static_cast<int>(std::clamp<double>(v->get<double>(), lo, hi));
        } else {
            out = fallback;
            Note(name, "expected an integer, got " + v->dump(), std::to_string(fallback));
            return;
        }
        // A clamped value sits on one of the bounds, so other results need no check. Gold 0
        // converts to the same 0 and stays silent; -5 differs from the resulting 0 and is noted.
        if (out == lo || out == hi) {
            // Only a value that actually lay outside is worth a note.
            int exact = 0;
            if (!Engine::Detail::JsonToInt(*v, exact) || exact != out)
                Note(name,
                     v->dump() + " lies outside " + std::to_string(lo) + ".." + std::to_string(hi),
                     std::to_string(out));
        }
    }
    void Bool(const char* name, bool& out, bool fallback) const {
        const Json* v = Find(name);
        if (!v) return;
        if (!v->is_boolean()) {
            out = fallback;
            Note(name, "expected true or false, got " + v->dump(), fallback ? "true" : "false");
            return;
        }
        out = v->get<bool>();
    }
    void String(const char* name, std::string& out, const std::string& fallback) const {
        const Json* v = Find(name);
        if (!v) return;
        if (!v->is_string()) {
            out = fallback;
            Note(name, "expected a string, got " + v->dump(), "\"" + fallback + "\"");
            return;
        }
        out = v->get<std::string>();
    }
    void IntList(const char* name, std::optional<std::vector<int>>& out) const {
        const Json* v = Find(name);
        // ToJson writes an absent list as null, so null is an expected value and needs no note.
        if (!v || v->is_null()) return;
        if (!v->is_array()) {
            Note(name, "expected a list of integers, got " + v->dump(), "no list");
            return;
        }
        std::vector<int> list;
        for (std::size_t i = 0; i < v->size(); ++i) {
            int n = 0;
            if (Engine::Detail::JsonToInt((*v)[i], n))
                list.push_back(n);
            else
                Note(std::string(name) + "[" + std::to_string(i) + "]",
                     "expected an integer, got " + (*v)[i].dump(), "the list without it");
        }
        out = std::move(list);
    }
    void IntMap(const char* name, std::optional<std::map<int, int>>& out) const {
        const Json* v = Find(name);
        if (!v || v->is_null()) return;
        if (!v->is_object()) {
            Note(name, "expected an object of skin ids to counts, got " + v->dump(), "no counts");
            return;
        }
        std::map<int, int> map;
        for (auto it = v->begin(); it != v->end(); ++it) {
            const std::string where = std::string(name) + "." + it.key();
            int key = 0, count = 0;
            std::size_t used = 0;
            try {
                key = std::stoi(it.key(), &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // stoi stops at the first non-digit, so "12ab" gives 12 with `used` 2, and the key's
            // size of 4 rejects it. The test for 0 catches the empty key, whose size would
            // otherwise equal `used`.
            if (used == 0 || used != it.key().size())
                Note(where, "\"" + it.key() + "\" is not a decimal skin id",
                     "the counts without it");
            else if (!Engine::Detail::JsonToInt(it.value(), count))
                Note(where, "expected an integer count, got " + it.value().dump(),
                     "the counts without it");
            else
                map[key] = count;
        }
        out = std::move(map);
    }
};

// [SECTION] Writing and repairing

nlohmann::ordered_json IntListJson(const std::optional<std::vector<int>>& list) {
    if (!list) return nullptr;
    auto a = nlohmann::ordered_json::array();
    for (int v : *list)
        a.push_back(v);
    return a;
}

// With a top level of 10, -2 becomes 1, 15 becomes 10 and 7 stays.
void RepairUpgradeLevel(int& level, int maxPlayerLevel) {
    if (level < 1)
        level = 1;
    else if (level > maxPlayerLevel)
        level = maxPlayerLevel;
}

// The list is filled first so that front() is valid. With [3, 5] owned and 4 selected, the
// selection becomes 3; a new record's absent list and id 0 become [1] and 1.
void RepairSelection(std::optional<std::vector<int>>& list, int& selected) {
    if (!list || list->empty()) list = std::vector<int>{1};
    if (std::find(list->begin(), list->end(), selected) == list->end()) selected = list->front();
}

}  // namespace

PlayerDataEntity PlayerDataEntity::CreateNew() {
    PlayerDataEntity data;
    data.Name = "Player";
    data.Gold = 0;
    data.Level = 0;
    data.MuscleLevel = 1;
    data.MuscleLimitLevel = 1;
    data.IsAudio = true;
    data.IsVibration = true;
    return data;
}

void PlayerDataEntity::RepairData(int maxPlayerLevel) {
    RepairUpgradeLevel(MuscleLevel, maxPlayerLevel);
    RepairUpgradeLevel(MuscleLimitLevel, maxPlayerLevel);
    RepairSelection(SkinList, SkinId);
    RepairSelection(BodySkinList, BodySkinId);
    if (!AdsSkinList) AdsSkinList = std::map<int, int>{};
}

std::string PlayerDataEntity::ToJson() const {
    // ordered_json keeps the order of assignment; plain json would sort the members by name.
    nlohmann::ordered_json j;
    j["Name"] = Name;
    j["Gold"] = Gold;
    j["Level"] = Level;
    j["MuscleLevel"] = MuscleLevel;
    j["MuscleLimitLevel"] = MuscleLimitLevel;
    j["SkinList"] = IntListJson(SkinList);
    j["SkinId"] = SkinId;
    j["SkinStep"] = SkinStep;
    j["IsAudio"] = IsAudio;
    j["IsVibration"] = IsVibration;
    j["BodySkinList"] = IntListJson(BodySkinList);
    j["BodySkinId"] = BodySkinId;
    if (AdsSkinList) {
        auto counts = nlohmann::ordered_json::object();
        // JSON member names are strings, so ids are written in decimal, which IntMap parses back.
        for (const auto& [id, count] : *AdsSkinList)
            counts[std::to_string(id)] = count;
        j["AdsSkinList"] = std::move(counts);
    } else {
        j["AdsSkinList"] = nullptr;
    }
    // A name that is not UTF-8 must not make the save fail: its bad bytes become U+FFFD.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<PlayerDataEntity> PlayerDataEntity::FromJson(std::string_view text,
                                                           std::string& error,
                                                           std::vector<std::string>* repaired) {
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::exception& e) {
        error = std::string("not JSON: ") + e.what();
        return std::nullopt;
    }
    if (!json.is_object()) {
        error = "expected a JSON object, got " + std::string(json.type_name());
        return std::nullopt;
    }
    const PlayerDataEntity fresh = CreateNew();
    // Receives the notes when the caller passes no list, so that the Reader's reference always has
    // a target.
    std::vector<std::string> notes;
    const Reader r{json, repaired ? *repaired : notes};
    // Starts from the empty record, not from `fresh`, so missing and wrong members differ: without
    // "IsAudio" the sound is off, while "IsAudio": 1 turns it on.
    PlayerDataEntity d;
    r.String("Name", d.Name, fresh.Name);
    r.ClampedInt("Gold", d.Gold, 0, INT32_MAX, fresh.Gold);
    r.ClampedInt("Level", d.Level, 0, kMaxLevel, fresh.Level);
    r.Int("MuscleLevel", d.MuscleLevel, fresh.MuscleLevel);
    r.Int("MuscleLimitLevel", d.MuscleLimitLevel, fresh.MuscleLimitLevel);
    r.IntList("SkinList", d.SkinList);
    r.Int("SkinId", d.SkinId, fresh.SkinId);
    r.Int("SkinStep", d.SkinStep, fresh.SkinStep);
    r.Bool("IsAudio", d.IsAudio, fresh.IsAudio);
    r.Bool("IsVibration", d.IsVibration, fresh.IsVibration);
    r.IntList("BodySkinList", d.BodySkinList);
    r.Int("BodySkinId", d.BodySkinId, fresh.BodySkinId);
    r.IntMap("AdsSkinList", d.AdsSkinList);
    return d;
}

}  // namespace Brawnlane

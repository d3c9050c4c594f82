#include "src/data/PlayerDataEntity.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/assets/TypeRegistry.h"

namespace Brawnlane {

namespace {

using Json = nlohmann::json;

// [SECTION] Reading members

struct Reader {
    const Json& Object;
    std::string& Error;

    const Json* Find(const char* name) const {
        auto it = Object.find(name);
        return it == Object.end() ? nullptr : &*it;
    }
    bool Fail(const char* name, const std::string& reason) const {
        Error = std::string(name) + ": " + reason;
        return false;
    }
    bool Int(const char* name, int& out) const {
        const Json* v = Find(name);
        if (!v) return true;
        if (!Engine::Detail::JsonToInt(*v, out))
            return Fail(name, "expected a 32-bit integer, got " + v->dump());
        return true;
    }
    bool Bool(const char* name, bool& out) const {
        const Json* v = Find(name);
        if (!v) return true;
        if (!v->is_boolean()) return Fail(name, "expected true or false, got " + v->dump());
        out = v->get<bool>();
        return true;
    }
    bool String(const char* name, std::string& out) const {
        const Json* v = Find(name);
        if (!v) return true;
        if (!v->is_string()) return Fail(name, "expected a string, got " + v->dump());
        out = v->get<std::string>();
        return true;
    }
    bool IntList(const char* name, std::optional<std::vector<int>>& out) const {
        const Json* v = Find(name);
        if (!v || v->is_null()) return true;
        if (!v->is_array()) return Fail(name, "expected a list of integers, got " + v->dump());
        std::vector<int> list;
        for (const Json& e : *v) {
            int n = 0;
            if (!Engine::Detail::JsonToInt(e, n))
                return Fail(name, "expected a list of integers, found " + e.dump());
            list.push_back(n);
        }
        out = std::move(list);
        return true;
    }
    bool IntMap(const char* name, std::optional<std::map<int, int>>& out) const {
        const Json* v = Find(name);
        if (!v || v->is_null()) return true;
        if (!v->is_object())
            return Fail(name, "expected an object of skin ids to counts, got " + v->dump());
        std::map<int, int> map;
        for (auto it = v->begin(); it != v->end(); ++it) {
            int key = 0, count = 0;
            std::size_t used = 0;
            try {
                key = std::stoi(it.key(), &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used == 0 || used != it.key().size())
                return Fail(name, "key \"" + it.key() + "\" is not a decimal skin id");
            if (!Engine::Detail::JsonToInt(it.value(), count))
                return Fail(
                    name, "count of skin " + it.key() + " is not an integer: " + it.value().dump());
            map[key] = count;
        }
        out = std::move(map);
        return true;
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

void RepairUpgradeLevel(int& level, int maxPlayerLevel) {
    if (level < 1)
        level = 1;
    else if (level > maxPlayerLevel)
        level = maxPlayerLevel;
}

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
                                                           std::string& error) {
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
    PlayerDataEntity d;
    const Reader r{json, error};
    const bool ok =
        r.String("Name", d.Name) && r.Int("Gold", d.Gold) && r.Int("Level", d.Level) &&
        r.Int("MuscleLevel", d.MuscleLevel) && r.Int("MuscleLimitLevel", d.MuscleLimitLevel) &&
        r.IntList("SkinList", d.SkinList) && r.Int("SkinId", d.SkinId) &&
        r.Int("SkinStep", d.SkinStep) && r.Bool("IsAudio", d.IsAudio) &&
        r.Bool("IsVibration", d.IsVibration) && r.IntList("BodySkinList", d.BodySkinList) &&
        r.Int("BodySkinId", d.BodySkinId) && r.IntMap("AdsSkinList", d.AdsSkinList);
    if (!ok) return std::nullopt;
    return d;
}

}  // namespace Brawnlane

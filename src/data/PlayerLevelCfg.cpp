#include "src/data/PlayerLevelCfg.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace Brawnlane {

namespace {

// An integer member of a row; integral numbers written as 3.0 count as integers too.
bool ReadInt(const nlohmann::json& value, int& out) {
    if (value.is_number_integer()) {
        const auto v = value.get<long long>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(v);
        return true;
    }
    if (value.is_number_unsigned()) {
        const auto v = value.get<unsigned long long>();
        if (v > static_cast<unsigned long long>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (std::floor(d) != d || std::abs(d) >= 2147483648.0) return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

}  // namespace

bool PlayerLevelCfg::ParseTable(std::string_view text, std::vector<PlayerLevelCfg>& rows,
                                std::string& error) {
    rows.clear();
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = std::string("invalid JSON: ") + e.what();
        return false;
    }
    if (!json.is_array()) {
        error = "expected a JSON array of rows";
        return false;
    }
    static constexpr std::pair<const char*, int PlayerLevelCfg::*> kMembers[] = {
        {"Level", &PlayerLevelCfg::Level},
        {"MuscleLevel", &PlayerLevelCfg::MuscleLevel},
        {"UpperLimit", &PlayerLevelCfg::UpperLimit},
        {"Price", &PlayerLevelCfg::Price},
    };
    for (std::size_t i = 0; i < json.size(); ++i) {
        const nlohmann::json& row = json[i];
        const std::string where = "[" + std::to_string(i) + "]";
        if (!row.is_object()) {
            error = where + ": expected a row object";
            return false;
        }
        PlayerLevelCfg cfg;
        for (const auto& [name, member] : kMembers) {
            auto it = row.find(name);
            if (it == row.end()) continue;
            if (!ReadInt(*it, cfg.*member)) {
                error = where + "." + name + ": expected a 32-bit integer, got " +
                        (it->is_number() ? it->dump() : Engine::Detail::JsonKind(*it));
                return false;
            }
        }
        rows.push_back(cfg);
    }
    return true;
}

}  // namespace Brawnlane

#include "src/data/PlayerLevelCfg.h"

#include <nlohmann/json.hpp>

namespace Brawnlane {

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
            if (!Engine::Detail::JsonToInt(*it, cfg.*member)) {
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

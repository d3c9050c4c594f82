/*
 * Reads the upgrade level table from JSON and checks that its levels form an unbroken sequence.
 * ParseTable looks only at the shape of each row and the kind of its values, so a table that
 * parses can still have gaps or repeats; CheckTable finds those and is meant to run on the parsed
 * rows. Both stop at the first problem and name the row by its zero-based index.
 */
#include "src/data/PlayerLevelCfg.h"

#include <map>

#include <nlohmann/json.hpp>

namespace Brawnlane {

// On failure `rows` keeps the rows read before the bad one, so use it only after true.
bool PlayerLevelCfg::ParseTable(std::string_view text, std::vector<PlayerLevelCfg>& rows,
                                std::string& error) {
    rows.clear();
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        error = std::string("invalid JSON: ") + e.what();
        return false;
    }
    if (!json.is_array()) {
        error = "expected a JSON array of rows";
        return false;
    }
    // Pairs each JSON name with the field it fills, so one loop reads them all; a new integer
    // column needs an entry here.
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

bool PlayerLevelCfg::CheckTable(const std::vector<PlayerLevelCfg>& rows, std::string& error) {
    if (rows.empty()) {
        error = "the table has no rows; it needs the row of level 1 at least";
        return false;
    }
    std::map<int, std::size_t> rowOf;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // emplace leaves an existing entry alone, so on a repeat `it` points to the first row with
        // that level, which the message names.
        auto [it, added] = rowOf.emplace(rows[i].Level, i);
        if (!added) {
            error = "[" + std::to_string(i) + "].Level: level " + std::to_string(rows[i].Level) +
                    " is already the level of row [" + std::to_string(it->second) +
                    "]; levels must be unique";
            return false;
        }
    }
    // The map runs through the levels in ascending order, whatever the row order. Levels 1, 2, 4
    // match until 4 meets an expected 3, reported as level 3 missing. A row without "Level" has
    // level 0 and is reported as below 1.
    int expected = 1;
    for (const auto& [level, row] : rowOf) {
        if (level != expected) {
            error =
                "[" + std::to_string(row) + "].Level: level " + std::to_string(level) +
                (level < expected ? " is below 1"
                                  : " comes after level " + std::to_string(expected - 1) +
                                        ", so level " + std::to_string(expected) + " is missing") +
                "; levels must run 1, 2, 3, ... without gaps";
            return false;
        }
        ++expected;
    }
    return true;
}

}  // namespace Brawnlane

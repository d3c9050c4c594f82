// Any level table text: it is read or refused with a reason; a table that passes the check has
// the levels 1..N once each, and its rows come back unchanged from their JSON form.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/data/PlayerLevelCfg.h"

using Brawnlane::PlayerLevelCfg;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<PlayerLevelCfg> rows;
    std::string error;
    if (!PlayerLevelCfg::ParseTable(text, rows, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    nlohmann::json json = nlohmann::json::array();
    for (const PlayerLevelCfg& r : rows)
        json.push_back({{"Level", r.Level},
                        {"MuscleLevel", r.MuscleLevel},
                        {"UpperLimit", r.UpperLimit},
                        {"Price", r.Price}});
    std::vector<PlayerLevelCfg> again;
    if (!PlayerLevelCfg::ParseTable(json.dump(), again, error) || again != rows) __builtin_trap();

    std::string why;
    const bool valid = PlayerLevelCfg::CheckTable(rows, why);
    std::set<int> levels;
    for (const PlayerLevelCfg& r : rows)
        levels.insert(r.Level);
    const bool contiguous = !rows.empty() && levels.size() == rows.size() && *levels.begin() == 1 &&
                            *levels.rbegin() == int(rows.size());
    if (valid != contiguous || valid != why.empty()) __builtin_trap();
    if (!valid && why.find("].Level") == std::string::npos && !rows.empty()) __builtin_trap();
    return 0;
}

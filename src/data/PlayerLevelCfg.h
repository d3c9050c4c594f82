// PlayerLevelCfg: one row of the level table. The same rows serve both upgrades: the muscle
// upgrade reads `MuscleLevel` and `Price` at the saved muscle level, the limit upgrade
// `UpperLimit` and `Price` at the saved limit level.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/TypeRegistry.h"

namespace Brawnlane {

struct PlayerLevelCfg {
    /// The upgrade level this row describes; the key of the table.
    int Level = 0;
    /// Discs a run starts with at this muscle level.
    int MuscleLevel = 0;
    /// Most discs the barbell holds at this limit level.
    int UpperLimit = 0;
    /// Gold for the upgrade from this level to the next; -1 on the top row (nothing to buy).
    int Price = 0;

    bool operator==(const PlayerLevelCfg&) const = default;

    /// Reads the table text: a JSON array of row objects. A missing member reads as 0 and
    /// members of other names are ignored; anything else that is not an integer row is an error
    /// ("[3].Price: expected an integer, got a string"). False with the reason.
    static bool ParseTable(std::string_view text, std::vector<PlayerLevelCfg>& rows,
                           std::string& error);
    /// Checks the rows of a parsed table: their levels, in any order, are 1, 2, ... N, each
    /// once. A repeated level makes a row unreachable and a missing one strands an upgrade
    /// there (nothing to buy from it). False with the row and the reason.
    static bool CheckTable(const std::vector<PlayerLevelCfg>& rows, std::string& error);

    static void Reflect(Engine::TypeBuilder<PlayerLevelCfg>& t) {
        t.Field("Level", &PlayerLevelCfg::Level)
            .Field("MuscleLevel", &PlayerLevelCfg::MuscleLevel)
            .Field("UpperLimit", &PlayerLevelCfg::UpperLimit)
            .Field("Price", &PlayerLevelCfg::Price);
    }
};

}  // namespace Brawnlane

// LevelDataEntity: the gold tally of one level, started fresh with every level load and kept
// through a resurgence.
#pragma once

namespace Brawnlane {

struct LevelDataEntity {
    /// Gold collected in the run, one per diamond.
    int BaseGold = 0;
    /// Combo count: people of a dash crowd knocked off; shown, never paid.
    int DashAddGold = 0;
    /// The level's gold multiplier: 1 plus the multipliers of the finish-step people knocked off.
    int DashMultipGold = 1;
    /// Gold paid at the end of the level; the base of the multiplied award.
    int FinishGold = 0;
};

}  // namespace Brawnlane

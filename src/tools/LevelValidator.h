// LevelValidator: the checks every level template passes before it ships. It builds the level
// in a scratch scene, reads it as a TrackModel and reports each problem with the level, the
// object path and what is wrong: gaps in the track that no DeadArea covers, items floating
// above or sunk into the floor or beyond its sides, modules without a resurgence point, dash
// ends before their starts, a missing or misplaced finish, numbers out of range, items
// that overlap, and dash and finish sections whose data the game can only paper over. Run by
// --check-assets for every template in GameDataConfig.LevelObjs.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "src/tools/TrackModel.h"

namespace Brawnlane {

struct LevelProblem {
    std::string Level;
    /// Path of the object below the level root ("" for the level as a whole).
    std::string Path;
    std::string What;

    /// "Prefabs/Levels/Level03: Bridge/Floor: <what>".
    std::string ToString() const;
};

struct LevelLimits {
    /// The most discs a runner can carry: brick walls above it cannot be broken.
    int MaxDiscs = 24;
    /// How far a gap between floors may reach without a DeadArea over it.
    float GapTolerance = 0.05f;
    /// How far an item's bottom may lie from the floor's top.
    float FloorTolerance = 0.05f;
};

class LevelValidator {
public:
    /// Checks a level already read; `tmpl` (its template) gives the editor's field values.
    static std::vector<LevelProblem> Check(const TrackModel& model, const Engine::Template* tmpl,
                                           const LevelLimits& limits = {});
    /// Builds `tmpl` in a scratch scene, reads it and checks it.
    static std::vector<LevelProblem> CheckTemplate(const Engine::Template& tmpl,
                                                   const std::string& level,
                                                   const LevelLimits& limits = {});
    /// Every level template of the game configuration, with the carry limit of the level table.
    static std::vector<LevelProblem> CheckShippedLevels(std::size_t* checked = nullptr);
};

}  // namespace Brawnlane

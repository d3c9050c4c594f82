// TrackDataCheck: what the editor data of a level's dash and finish sections gets wrong in
// ways the game can only paper over at run time: a dash section without crowd templates, a
// finish step without a multiplier range, a range drawing multipliers that have no colour, a
// finish line without its point. The level check reports each with the object's path.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace Brawnlane {

struct TrackDataProblem {
    /// Path of the object below `root` ("Dash/DashArea").
    std::string Path;
    std::string What;
};

class TrackDataCheck {
public:
    /// Every problem of the sections below `root` (inactive objects included).
    static std::vector<TrackDataProblem> Check(const Engine::GameObject& root);
};

}  // namespace Brawnlane

// TrackItemCheck: the set-up that the track's items rely on and their templates could get
// wrong: a pickup or magnet floor needs a trigger of its own, a wall a solid collider of its
// own, a brick wall its number label, a barrier the BarrierWall tag, a magnet a positive time.
// Each item logs what is wrong with it when it is created; --check-assets reports the same for
// every template holding one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/LoadError.h"
#include "engine/assets/Template.h"

namespace Brawnlane {

class ItemBaseObj;

/// What is wrong with how `item` is set up, one line each; empty when nothing is.
std::vector<std::string> TrackItemProblems(const ItemBaseObj& item);
/// Writes each problem of `item` to the log as a warning naming the object.
void LogTrackItemProblems(const ItemBaseObj& item);
/// Builds `tmpl` in a scratch scene when it holds a pickup, magnet floor or wall, and reports
/// each problem of each such item with the file `asset` and the object's path.
Engine::LoadErrors CheckTrackItems(const Engine::Template& tmpl, std::string_view asset);
/// Adds CheckTrackItems for every template to --check-assets.
void RegisterTrackItemCheck();

}  // namespace Brawnlane

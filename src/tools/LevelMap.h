// LevelMap: a level drawn from above for designers and the level table, start on the left and
// finish on the right: the floors in their own colours (darker where lower), the areas in the
// colour of their kind, the items, the resurgence points and the careful bot's path as a line.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/PixelImage.h"
#include "src/game/LaunchOptions.h"
#include "src/tools/TrackModel.h"

namespace Brawnlane {

struct LevelMapStyle {
    /// Pixels per unit along the track and across it.
    float AlongScale = 6;
    float AcrossScale = 30;
    /// Units shown on each side of the centre line.
    float HalfWidth = 4;
};

/// The map of `model` with `path` (x, z points) drawn over it.
Engine::PixelImage RenderLevelMap(const TrackModel& model, const std::vector<Engine::Vector2>& path,
                                  const LevelMapStyle& style = {});
/// The image pixel (column, row from the bottom) of a track point.
Engine::Vector2 LevelMapPixel(const TrackModel& model, const Engine::Vector2& xz,
                              const LevelMapStyle& style = {});
/// The colour an area of `kind` is drawn in.
Engine::Color AreaColour(std::string_view kind);

/// --level-map N: plays level N with the careful bot on a save held in memory (the player's
/// own save is not touched) and writes its map to --screenshot. The exit code.
int RunLevelMap(const LaunchOptions& options);

}  // namespace Brawnlane

// GameTag: the scene tags the code compares against. The project's tag list holds exactly these
// texts (assets/ProjectSettings.json).
#pragma once

#include <string_view>

namespace Brawnlane {

struct GameTag {
    /// The runner's own collider; tested by every area and item that reacts to the runner.
    static constexpr std::string_view Player = "Player";
    /// The runner's magnet range volume, shown while a magnet is on.
    static constexpr std::string_view MagnetRange = "MagnetRange";
    /// Barrier walls; discs on the barbell drop off when they touch one.
    static constexpr std::string_view BarrierWall = "BarrierWall";
    /// Slide poles; the runner plays its friction effect while touching one.
    static constexpr std::string_view Slider = "Slider";

    static constexpr std::string_view All[] = {Player, MagnetRange, BarrierWall, Slider};
};

}  // namespace Brawnlane

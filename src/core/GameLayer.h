// GameLayer: the physics layers the code names by number. Their names and the collision matrix
// are project settings (assets/ProjectSettings.json).
#pragma once

namespace Brawnlane {

struct GameLayer {
    /// The runner's own layer.
    static constexpr int Player = 8;
    /// Track geometry that knocks over a runner that hits it while off the ground.
    static constexpr int KnockWall = 11;
    /// Background scenery, culled at its own distance by the camera.
    static constexpr int Background = 13;
    /// Pieces of broken walls and knocked-off people: they no longer touch the runner.
    static constexpr int Broken = 16;
};

}  // namespace Brawnlane

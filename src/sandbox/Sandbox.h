// The renderer's sandbox (brawnlane --sandbox): a stretch of track with boxes, weight discs
// and gems, a runner with a barbell whose ends leave trails, a burst of sparkles and a sound
// at every gem, background scenery on its own layer, a camera following the runner and a
// second camera showing the runner from the front on a board by the track. Drag or the
// arrow keys steer; left alone the runner weaves.
#pragma once

#include <string>

namespace Engine {
class Scene;
}

namespace Brawnlane {

/// Builds the sandbox into an empty scene (the App's scene setup). Always succeeds.
bool BuildSandbox(Engine::Scene& scene, std::string& error);

}  // namespace Brawnlane

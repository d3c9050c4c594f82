// The engine's sandbox (the `sandbox` program): a stretch of track with boxes, weight discs
// and gems, the skinned runner going through each of its animations while its body swells
// from thin to muscular and back, the barbell on its hands with discs of every skin and
// trails from its ends, a burst of sparkles and a sound at every gem, ragdolls of the body
// skins dropping by the track ahead, background scenery on its own layer, a camera following
// the runner and a second camera showing it from the front on a board by the track. Drag or
// the arrow keys steer; left alone the runner weaves. It links the engine and no game code,
// and loads only templates made of engine components (the runner's model, skins and discs
// from the game's asset folder), so it shows the engine running without the game.
#pragma once

#include <string>

namespace Engine {
class Scene;
}

namespace Sandbox {

/// Builds the sandbox into an empty scene (the App's scene setup); false with the reason when
/// the runner's assets do not load.
bool BuildSandbox(Engine::Scene& scene, std::string& error);
/// The whole program: the engine's command line (window, frames, seed, assets, screenshot,
/// collider view), the engine's types and project settings, and the sandbox scene in the App.
/// Returns the exit code.
int RunSandbox(int argc, char** argv);

}  // namespace Sandbox

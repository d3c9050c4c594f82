// Registers the game's components and configuration records with the engine's type registry.
// Each folder of the game adds its types here.
#pragma once

namespace Brawnlane {

void RegisterGameTypes();

}  // namespace Brawnlane

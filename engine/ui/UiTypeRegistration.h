// Registers the UI components and the sprite asset with the type registry (called by the
// engine's type registration at start-up).
#pragma once

namespace Engine {

void RegisterUiTypes();

}  // namespace Engine

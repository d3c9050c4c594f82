// The engine's version text, for start-up logs and about screens. It follows the project's
// version in the top-level CMakeLists.
#pragma once

namespace Engine {

inline constexpr const char* kEngineVersion = BRAWNLANE_ENGINE_VERSION;

}  // namespace Engine

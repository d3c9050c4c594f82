// The engine's version text, for start-up logs and about screens. The engine is versioned on
// its own, apart from the programs built on it: raise it with changes a program can notice.
#pragma once

namespace Engine {

inline constexpr const char* kEngineVersion = "0.1.0";

}  // namespace Engine

#include "engine/platform/AppBackend.h"

namespace Engine {

// The SDL window and GL context arrive with the renderer; until then only headless runs exist.
std::unique_ptr<AppBackend> CreateWindowBackend(std::string& error) {
    error = "this build has no window backend yet; run with --headless";
    return nullptr;
}

}  // namespace Engine

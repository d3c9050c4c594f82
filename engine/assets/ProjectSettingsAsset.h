// Reads the project settings asset ("ProjectSettings.json" at the asset root) into
// ProjectSettings:
//   { "type": "ProjectSettings",
//     "tags": ["Player", "Slider"],
//     "layers": { "8": "Player", "16": "Broken" },
//     "ignoreCollisions": [[16, 8]] }
#pragma once

#include "engine/assets/LoadError.h"

namespace Engine {

/// Applies the settings at `assetPath` (default "ProjectSettings"); false with errors.
bool LoadProjectSettings(LoadErrors& errors, const char* assetPath = "ProjectSettings");
/// Registers the loader, so the asset check reads the file too.
void RegisterProjectSettingsLoader();

}  // namespace Engine

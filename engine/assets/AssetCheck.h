// The asset check behind --check-assets: loads every asset below the root with the loader its
// "type" names and collects every error. Layers may add checks of their own asset types for
// what a loader cannot know yet (names the game registers after the assets load).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/assets/LoadError.h"

namespace Engine {

struct AssetCheckReport {
    std::size_t Checked = 0;
    LoadErrors Errors;
    /// Findings that do not stop the game (it runs without what they name).
    LoadErrors Warnings;
};

/// Runs after every asset whose "type" is `typeName` has loaded; adds its findings to the report.
using AssetCheckFn = std::function<void(std::string_view assetPath, AssetCheckReport& report)>;
/// Adds a check; one registered again under the same name replaces it.
void RegisterAssetCheck(std::string typeName, std::string name, AssetCheckFn check);

AssetCheckReport CheckAllAssets();

}  // namespace Engine

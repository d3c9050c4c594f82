// The asset check behind --check-assets: loads every asset below the root with the loader its
// "type" names and collects every error.
#pragma once

#include "engine/assets/LoadError.h"

namespace Engine {

struct AssetCheckReport {
    std::size_t Checked = 0;
    LoadErrors Errors;
};

AssetCheckReport CheckAllAssets();

}  // namespace Engine

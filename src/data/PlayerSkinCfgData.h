// PlayerSkinCfgData: the body skin asset, the runner's body skins in shop order.
#pragma once

#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "src/data/PlayerBodySkinCfg.h"

namespace Brawnlane {

struct PlayerSkinCfgData {
    std::vector<PlayerBodySkinCfg> PlayerBodySkinCfgs;

    static void Reflect(Engine::TypeBuilder<PlayerSkinCfgData>& t) {
        t.Field("PlayerBodySkinCfgs", &PlayerSkinCfgData::PlayerBodySkinCfgs);
    }
};

}  // namespace Brawnlane

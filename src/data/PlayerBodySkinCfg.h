// PlayerBodySkinCfg: one body skin of the runner, bought with gold or unlocked by videos.
#pragma once

#include <string>

#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"

namespace Brawnlane {

struct PlayerBodySkinCfg {
    /// Unique; 1 is the body every player owns.
    int Id = 0;
    /// The runner's body model for this skin.
    Engine::TemplateRef SkinBody;
    /// Asset path of the small shop image.
    std::string SpriteItem;
    /// Asset path of the large shop preview.
    std::string SpriteShow;
    /// Gold price in the shop; negative: unlocked by rewarded videos instead.
    int Price = 0;

    static void Reflect(Engine::TypeBuilder<PlayerBodySkinCfg>& t) {
        t.Field("Id", &PlayerBodySkinCfg::Id)
            .Field("SkinBody", &PlayerBodySkinCfg::SkinBody)
            .Field("SpriteItem", &PlayerBodySkinCfg::SpriteItem)
            .Field("SpriteShow", &PlayerBodySkinCfg::SpriteShow)
            .Field("Price", &PlayerBodySkinCfg::Price);
    }
};

}  // namespace Brawnlane

// DiscSkinStruct: one look of the weight discs, sold in the shop or won by level progress.
#pragma once

#include <string>

#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"

namespace Brawnlane {

struct DiscSkinStruct {
    /// Unique; a usable skin has an id above 0 (0 is the empty record: no skin applied).
    int Id = 0;
    /// The disc's visual, placed under every disc.
    Engine::TemplateRef Prefab;
    /// Asset path of the shop icon.
    std::string UISprite;
    /// Obtained by watching a rewarded video in the shop; the others are won by level progress.
    bool IsAds = false;

    static void Reflect(Engine::TypeBuilder<DiscSkinStruct>& t) {
        t.Field("Id", &DiscSkinStruct::Id)
            .Field("Prefab", &DiscSkinStruct::Prefab)
            .Field("UISprite", &DiscSkinStruct::UISprite)
            .Field("IsAds", &DiscSkinStruct::IsAds);
    }
};

}  // namespace Brawnlane

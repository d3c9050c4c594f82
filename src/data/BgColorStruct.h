// BgColorStruct: the camera's three background colours, one per background look.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"

namespace Brawnlane {

struct BgColorStruct {
    Engine::Color NormalColor = Engine::Color::Clear();
    /// The dash area where people are knocked off.
    Engine::Color AttackColor = Engine::Color::Clear();
    /// The finish diamond area.
    Engine::Color DiamondColor = Engine::Color::Clear();

    static void Reflect(Engine::TypeBuilder<BgColorStruct>& t) {
        t.Field("NormalColor", &BgColorStruct::NormalColor)
            .Field("AttackColor", &BgColorStruct::AttackColor)
            .Field("DiamondColor", &BgColorStruct::DiamondColor);
    }
};

}  // namespace Brawnlane

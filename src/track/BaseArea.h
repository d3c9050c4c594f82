// BaseArea: the common base of the areas that name their kind (single-plank bridges and the
// dash sections); the kind is for designers and the level tools, the game logic never reads it.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "src/core/CommEnum.h"

namespace Brawnlane {

class BaseArea : public Engine::Component {
public:
    EnumAreaType AreaType = EnumAreaType::Normal;

    static void Reflect(Engine::TypeBuilder<BaseArea>& t) {
        t.Field("AreaType", &BaseArea::AreaType);
    }
};

}  // namespace Brawnlane

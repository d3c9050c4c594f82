// SpecialArea: a surface that keeps asserting the balancing state on every physics step the
// runner stands on it (planks after the first), when its own AreaType is SinglePlankBridge.
// Any other AreaType leaves the area inert.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "src/core/CommEnum.h"

namespace Brawnlane {

class SpecialArea : public Engine::Component {
public:
    EnumAreaType AreaType = EnumAreaType::Normal;

    void OnCollisionEnter(const Engine::Collision& collision) override;
    void OnCollisionStay(const Engine::Collision& collision) override;
    void OnCollisionExit(const Engine::Collision& collision) override;

    static void Reflect(Engine::TypeBuilder<SpecialArea>& t) {
        t.Field("AreaType", &SpecialArea::AreaType);
    }

private:
    void Assert(const Engine::Collision& collision);
};

}  // namespace Brawnlane

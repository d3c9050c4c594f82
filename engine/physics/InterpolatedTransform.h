// InterpolatedTransform: marks an object without a rigid body that code moves once per fixed
// step (a camera following a body, say) for drawing at the blend of its last two step poses,
// like a rigid body with its Interpolate flag.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/physics/StepInterpolation.h"

namespace Engine {

class InterpolatedTransform final : public Component {
public:
    void OnEnable() override { StepInterpolation::Of(GetScene()).Track(GetTransform()); }
    void OnDisable() override {
        if (StepInterpolation* s = GetScene().GetSystem<StepInterpolation>())
            s->Untrack(GetTransform());
    }
};

}  // namespace Engine

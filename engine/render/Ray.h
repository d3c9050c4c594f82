// A half-line from an origin along a unit direction (what a screen point looks at).
#pragma once

#include "engine/core/Math.h"

namespace Engine {

struct Ray {
    Vector3 Origin{0, 0, 0};
    /// Unit length.
    Vector3 Direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

}  // namespace Engine

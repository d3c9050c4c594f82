// An axis-aligned box in some space (a mesh's local space or the world), used for culling,
// per-layer culling distances and placing shadows.
#pragma once

#include <algorithm>
#include <limits>

#include "engine/core/Math.h"

namespace Engine {

struct Bounds {
    Vector3 Min{0, 0, 0};
    Vector3 Max{0, 0, 0};

    Vector3 Center() const { return (Min + Max) * 0.5f; }
    /// Half the size along each axis.
    Vector3 Extents() const { return (Max - Min) * 0.5f; }
    Vector3 Size() const { return Max - Min; }
    /// Radius of the sphere around Center() that holds the box.
    float Radius() const { return glm::length(Extents()); }

    void Encapsulate(const Vector3& p) {
        Min = glm::min(Min, p);
        Max = glm::max(Max, p);
    }
    /// The point of the box nearest to `p` (p itself when inside).
    Vector3 ClosestPoint(const Vector3& p) const { return glm::clamp(p, Min, Max); }
    float Distance(const Vector3& p) const { return glm::length(ClosestPoint(p) - p); }

    /// The box around this one after `m` (a local-to-world matrix) is applied.
    Bounds Transformed(const Matrix4& m) const {
        const Vector3 c = Vector3(m * Vector4(Center(), 1.0f));
        const Vector3 e = Extents();
        Vector3 r{0, 0, 0};
        for (int axis = 0; axis < 3; ++axis)
            for (int k = 0; k < 3; ++k)
                r[axis] += std::abs(m[k][axis]) * e[k];
        return {c - r, c + r};
    }

    /// An empty box ready to Encapsulate points.
    static Bounds Empty() {
        constexpr float inf = std::numeric_limits<float>::infinity();
        return {{inf, inf, inf}, {-inf, -inf, -inf}};
    }
    bool IsEmpty() const { return Min.x > Max.x; }
};

}  // namespace Engine

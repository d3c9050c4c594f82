/*
 * Supplies the box's dimensions to Collider, which adds centre and rotation. SetSize checks its
 * input, while sizes loaded through Reflect bypass it and are checked by CheckDimensions.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"

namespace Engine {

void BoxCollider::SetSize(const Vector3& size) {
    // NaN fails every comparison, so the negated form refuses it too.
    if (!(size.x >= 0 && size.y >= 0 && size.z >= 0) || !std::isfinite(size.x) ||
        !std::isfinite(size.y) || !std::isfinite(size.z)) {
        Log::Error("{}: size ({}, {}, {}) must be finite and not negative", Describe(), size.x,
                   size.y, size.z);
        return;
    }
    _size = size;
    ShapeChanged();
}

ColliderShape BoxCollider::GetScaledShape(const Vector3& lossyScale) const {
    ColliderShape s;
    s.Type = ColliderShapeType::Box;
    // The absolute value keeps mirrored objects valid: size (2, 1, 1) at scale (-3, 1, 1) gives
    // half extents (3, 0.5, 0.5).
    s.HalfExtents = glm::abs(_size * lossyScale) * 0.5f;
    return s;
}

std::string BoxCollider::CheckDimensions() const {
    if (_size.x < 0 || _size.y < 0 || _size.z < 0) return "the size must not be negative";
    return {};
}

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
    t.Field("IsTrigger", &BoxCollider::_isTrigger)
        .Field("Center", &BoxCollider::_center)
        .Field("Friction", &BoxCollider::_friction)
        .Field("Bounciness", &BoxCollider::_bounciness)
        .Field("Size", &BoxCollider::_size);
}

}  // namespace Engine

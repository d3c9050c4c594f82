/*
 * Supplies a capsule's radius, height and axis to Collider in world units. The setters refuse bad
 * values and then report the change through ShapeChanged; values loaded through Reflect bypass
 * them and are examined by CheckDimensions.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"

namespace Engine {

void CapsuleCollider::SetRadius(float radius) {
    // Written as a negated >= so that NaN is refused as well.
    if (!(radius >= 0) || !std::isfinite(radius)) {
        Log::Error("{}: radius {} must be finite and not negative", Describe(), radius);
        return;
    }
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (!(height >= 0) || !std::isfinite(height)) {
        Log::Error("{}: height {} must be finite and not negative", Describe(), height);
        return;
    }
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection direction) {
    _direction = direction;
    ShapeChanged();
}

ColliderShape CapsuleCollider::GetScaledShape(const Vector3& lossyScale) const {
    const Vector3 s = glm::abs(lossyScale);
    const int axis = static_cast<int>(_direction);
    ColliderShape shape;
    shape.Type = ColliderShapeType::Capsule;
    shape.Axis = axis;
    // The modulo picks the two axes across the capsule: for Y (1) they are 2 and 0. The larger
    // scale wins, as the cross-section must stay round.
    shape.Radius = std::abs(_radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    // The height can't be less than the two caps: radius 0.5 and height 2 along Y at scale (3, 1,
    // 1) give radius 1.5 and height max(2, 3) = 3, a sphere.
    shape.Height = std::max(std::abs(_height) * s[axis], 2 * shape.Radius);
    return shape;
}

std::string CapsuleCollider::CheckDimensions() const {
    if (_radius < 0) return "the radius must not be negative";
    if (_height < 0) return "the height must not be negative";
    return {};
}

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
    t.Field("IsTrigger", &CapsuleCollider::_isTrigger)
        .Field("Center", &CapsuleCollider::_center)
        .Field("Friction", &CapsuleCollider::_friction)
        .Field("Bounciness", &CapsuleCollider::_bounciness)
        .Field("Radius", &CapsuleCollider::_radius)
        .Field("Height", &CapsuleCollider::_height)
        .Field("Direction", &CapsuleCollider::_direction);
}

}  // namespace Engine

/*
 * Holds a cylinder's radius, height and axis and combines them with the object's scale into a
 * shape description. Each setter that accepts a value stores it first and then calls
 * ShapeChanged(). Reflect binds the fields themselves, so values set that way bypass the setters'
 * checks, and CheckDimensions tests the signs separately.
 */
#include "engine/physics/CylinderCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"

namespace Engine {

void CylinderCollider::SetRadius(float radius) {
    // NaN fails every comparison, so the negated form rejects it along with negatives. Zero is
    // accepted, and a refused value leaves the old radius in place.
    if (!(radius >= 0) || !std::isfinite(radius)) {
        Log::Error("{}: radius {} must be finite and not negative", Describe(), radius);
        return;
    }
    _radius = radius;
    ShapeChanged();
}

void CylinderCollider::SetHeight(float height) {
    if (!(height >= 0) || !std::isfinite(height)) {
        Log::Error("{}: height {} must be finite and not negative", Describe(), height);
        return;
    }
    _height = height;
    ShapeChanged();
}

void CylinderCollider::SetDirection(CapsuleDirection direction) {
    _direction = direction;
    ShapeChanged();
}

ColliderShape CylinderCollider::GetScaledShape(const Vector3& lossyScale) const {
    const Vector3 s = glm::abs(lossyScale);
    const int axis = static_cast<int>(_direction);
    ColliderShape shape;
    shape.Type = ColliderShapeType::Cylinder;
    shape.Axis = axis;
    // A cylinder's section must stay round, so the larger of the two scales across the axis wins.
    // With axis 1, scale (2, 3, 4), radius 0.5 and height 2, this gives radius 0.5 * 4 = 2 and
    // height 2 * 3 = 6.
    shape.Radius = std::abs(_radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    shape.Height = std::abs(_height) * s[axis];
    return shape;
}

std::string CylinderCollider::CheckDimensions() const {
    if (_radius < 0) return "the radius must not be negative";
    if (_height < 0) return "the height must not be negative";
    return {};
}

void CylinderCollider::Reflect(TypeBuilder<CylinderCollider>& t) {
    t.Field("IsTrigger", &CylinderCollider::_isTrigger)
        .Field("Center", &CylinderCollider::_center)
        .Field("Friction", &CylinderCollider::_friction)
        .Field("Bounciness", &CylinderCollider::_bounciness)
        .Field("Radius", &CylinderCollider::_radius)
        .Field("Height", &CylinderCollider::_height)
        .Field("Direction", &CylinderCollider::_direction);
}

}  // namespace Engine

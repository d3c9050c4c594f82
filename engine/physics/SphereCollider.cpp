/*
 * Supplies a sphere-shaped collider: the setter vets the radius before storing it, and the scaled
 * shape is worked out from the stored value on request.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"

namespace Engine {

void SphereCollider::SetRadius(float radius) {
    // Written as a negated test so that NaN is refused too; zero passes, and a refused value
    // leaves the old radius in place.
    if (!(radius >= 0) || !std::isfinite(radius)) {
        Log::Error("{}: radius {} must be finite and not negative", Describe(), radius);
        return;
    }
    _radius = radius;
    ShapeChanged();
}

ColliderShape SphereCollider::GetScaledShape(const Vector3& lossyScale) const {
    const Vector3 s = glm::abs(lossyScale);
    ColliderShape shape;
    shape.Type = ColliderShapeType::Sphere;
    // Absolute values keep a mirrored scale positive: radius 0.5 under scale (1, -3, 2) gives 1.5.
    shape.Radius = std::abs(_radius) * std::max({s.x, s.y, s.z});
    return shape;
}

std::string SphereCollider::CheckDimensions() const {
    return _radius < 0 ? "the radius must not be negative" : "";
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
    t.Field("IsTrigger", &SphereCollider::_isTrigger)
        .Field("Center", &SphereCollider::_center)
        .Field("Friction", &SphereCollider::_friction)
        .Field("Bounciness", &SphereCollider::_bounciness)
        .Field("Radius", &SphereCollider::_radius);
}

}  // namespace Engine

/*
 * Holds what the collider shapes share: the point test, the surface settings, the search for the
 * owning body and the link to PhysicsWorld. A subclass gives scaled dimensions through
 * GetScaledShape, and GetWorldShape completes them with the transform's position and rotation.
 * OnEnable reports or repairs loaded values and then registers the collider. From then on changes
 * reach the world through ShapeChanged, which does nothing while _world is null.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

bool ColliderShape::Contains(const Vector3& worldPoint) const {
    // Undoing the rotation brings the point into the shape's own axes, so the tests below can
    // treat the shape as unrotated and centred on 0.
    const Vector3 p = glm::inverse(Rotation) * (worldPoint - Center);
    switch (Type) {
        case ColliderShapeType::Box:
            return std::abs(p.x) < HalfExtents.x && std::abs(p.y) < HalfExtents.y &&
                   std::abs(p.z) < HalfExtents.z;
        case ColliderShapeType::Sphere:
            return glm::dot(p, p) < Radius * Radius;
        case ColliderShapeType::Capsule: {
            // Half the distance between the cap centres: height 2 and radius 0.5 give 0.5. The max
            // holds it at 0 when the height is below twice the radius; a negative value would give
            // clamp reversed bounds.
            const float half = std::max(0.0f, 0.5f * Height - Radius);
            Vector3 d = p;
            // Leaves the offset from the nearest point of the capsule's middle segment. With half
            // 0.5, a point 0.8 along the axis keeps 0.3, and one at 0.2 keeps 0.
            d[Axis] -= std::clamp(p[Axis], -half, half);
            return glm::dot(d, d) < Radius * Radius;
        }
        case ColliderShapeType::Cylinder: {
            Vector3 d = p;
            // Dropping the part along the axis leaves the distance from the axis, to compare with
            // the radius.
            d[Axis] = 0;
            return std::abs(p[Axis]) < 0.5f * Height && glm::dot(d, d) < Radius * Radius;
        }
    }
    return false;
}

void Collider::SetIsTrigger(bool isTrigger) {
    if (_isTrigger == isTrigger) return;
    _isTrigger = isTrigger;
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& center) {
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
        Log::Error("{}: the centre must be finite", Describe());
        return;
    }
    _center = center;
    ShapeChanged();
}

void Collider::SetFriction(float friction) {
    if (!(friction >= 0) || !std::isfinite(friction)) {
        Log::Error("{}: friction {} must be finite and not negative", Describe(), friction);
        return;
    }
    _friction = friction;
    ShapeChanged();
}

void Collider::SetBounciness(float bounciness) {
    // NaN fails these comparisons and infinity exceeds 1, so no isfinite test is needed.
    if (!(bounciness >= 0 && bounciness <= 1)) {
        Log::Error("{}: bounciness {} must lie in 0..1", Describe(), bounciness);
        return;
    }
    _bounciness = bounciness;
    ShapeChanged();
}

// Returns the first problem found. The substitutes named in the messages are set in OnEnable, so
// the two places must agree.
std::string Collider::CheckMaterial() const {
    if (!(_friction >= 0) || !std::isfinite(_friction))
        return "the friction must be finite and not negative; 0.6 is used";
    if (!(_bounciness >= 0 && _bounciness <= 1))
        return "the bounciness must lie in 0..1; 0 is used";
    return {};
}

void Collider::ShapeChanged() {
    if (_world) _world->ColliderChanged(*this);
}

Rigidbody* Collider::GetAttachedRigidbody() const {
    // Starts at the collider's own object. A disabled body does not end the search; one further up
    // can still be the answer.
    for (const Transform* t = &GetTransform(); t; t = t->GetParent()) {
        const GameObject& go = t->GetGameObject();
        for (std::size_t i = 0; i < go.GetComponentCount(); ++i)
            if (auto* rb = dynamic_cast<Rigidbody*>(&go.GetComponentAt(i));
                rb && rb->IsActiveAndEnabled())
                return rb;
    }
    return nullptr;
}

ColliderShape Collider::GetWorldShape() const {
    const Transform& t = GetTransform();
    ColliderShape s = GetScaledShape(t.GetLossyScale());
    s.Center = t.TransformPoint(_center);
    s.Rotation = t.GetRotation();
    return s;
}

void Collider::OnEnable() {
    // The dimensions are only reported here, not changed; the box and the capsule take absolute
    // values in GetScaledShape.
    if (const std::string problem = CheckDimensions(); !problem.empty())
        Log::Error("{}: {}; its absolute value is used", Describe(), problem);
    if (const std::string problem = CheckMaterial(); !problem.empty()) {
        Log::Error("{}: {}", Describe(), problem);
        // Both values are tested again because CheckMaterial names just one problem. They are
        // repaired before AddCollider, so the world starts with usable numbers.
        if (!(_friction >= 0) || !std::isfinite(_friction)) _friction = 0.6f;
        if (!(_bounciness >= 0 && _bounciness <= 1)) _bounciness = 0;
    }
    PhysicsWorld::Of(GetScene()).AddCollider(*this);
}

void Collider::OnDisable() {
    if (_world) _world->RemoveCollider(*this);
}

void Collider::OnLayerChanged() {
    ShapeChanged();
}

void Collider::OnTransformParentChanged() {
    // A new parent can change both the world scale and the body that GetAttachedRigidbody finds.
    ShapeChanged();
}

// Collision lives with the colliders: it only needs their objects.
GameObject& Collision::GetGameObject() const {
    return _other->GetGameObject();
}

Transform& Collision::GetTransform() const {
    return _other->GetTransform();
}

}  // namespace Engine

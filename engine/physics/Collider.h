// Collider: the shape of an object for physics. A collider belongs to the nearest enabled
// Rigidbody on its object or up its hierarchy and moves with it; one without such a body is
// static (it only moves when code writes its transform). A trigger collider does not block
// anything but reports overlaps through OnTriggerEnter/Stay/Exit.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class PhysicsWorld;
class Rigidbody;
template <typename T>
class TypeBuilder;
namespace PhysicsDetail {
struct ColliderRecord;
}

enum class ColliderShapeType { Box, Sphere, Capsule, Cylinder };

/// A collider's shape in world units and world space (for the debug view and queries).
struct ColliderShape {
    ColliderShapeType Type = ColliderShapeType::Box;
    /// World position of the shape's centre.
    Vector3 Center{0, 0, 0};
    Quaternion Rotation{1, 0, 0, 0};
    /// Box: half the size along each local axis.
    Vector3 HalfExtents{0.5f, 0.5f, 0.5f};
    /// Sphere, capsule and cylinder radius.
    float Radius = 0.5f;
    /// Capsule: end to end, the caps included; cylinder: end face to end face.
    float Height = 2;
    /// Capsule and cylinder: the local axis it lies along (0 x, 1 y, 2 z).
    int Axis = 1;

    /// Whether a world point lies strictly inside the shape.
    bool Contains(const Vector3& worldPoint) const;
};

class Collider : public Component {
public:
    bool IsTrigger() const { return _isTrigger; }
    /// Switches between a solid and a trigger collider; takes effect at the next fixed step.
    void SetIsTrigger(bool isTrigger);
    /// The shape's centre in the object's local space.
    Vector3 GetCenter() const { return _center; }
    void SetCenter(const Vector3& center);

    /// The surface's friction, 0 or more; default 0.6. Two surfaces in contact use the
    /// geometric mean of theirs (two defaults give 0.6, a frictionless side gives none).
    float GetFriction() const { return _friction; }
    /// Refused with an error when negative or not finite; takes effect at the next fixed step.
    void SetFriction(float friction);
    /// The share of the approach speed kept as rebound, 0 to 1; default 0. Two surfaces in
    /// contact use the larger of theirs, so a lively object bounces off a dead floor.
    float GetBounciness() const { return _bounciness; }
    /// Refused with an error outside 0..1; takes effect at the next fixed step.
    void SetBounciness(float bounciness);

    /// The nearest enabled Rigidbody on this object or above it, or null (a static collider).
    Rigidbody* GetAttachedRigidbody() const;
    /// The shape as it stands now, from the transform.
    ColliderShape GetWorldShape() const;
    /// Whether a world point lies strictly inside the collider.
    bool ContainsPoint(const Vector3& worldPoint) const {
        return GetWorldShape().Contains(worldPoint);
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnLayerChanged() override;
    void OnTransformParentChanged() override;

protected:
    Collider() = default;
    /// The shape's type and dimensions for an object of that world scale (centre and
    /// rotation are filled in by the caller).
    virtual ColliderShape GetScaledShape(const Vector3& lossyScale) const = 0;
    /// Tells the world the dimensions changed.
    void ShapeChanged();
    /// What is wrong with the dimensions (as loaded from a template), or empty.
    virtual std::string CheckDimensions() const { return {}; }
    /// What is wrong with the material (as loaded from a template), or empty.
    std::string CheckMaterial() const;

    bool _isTrigger = false;
    Vector3 _center{0, 0, 0};
    float _friction = 0.6f;
    float _bounciness = 0;

private:
    friend class PhysicsWorld;
    PhysicsWorld* _world = nullptr;
    PhysicsDetail::ColliderRecord* _record = nullptr;
};

}  // namespace Engine

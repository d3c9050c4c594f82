// RaycastHit: where a ray cast struck a collider.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 Point{0, 0, 0};
    /// Surface normal at the point, facing the ray's origin side.
    Vector3 Normal{0, 0, 0};
    /// From the ray's origin to the point.
    float Distance = 0;

    /// The collider hit, or null once it has been destroyed.
    Collider* GetCollider() const;
    /// Its rigid body, or null for a static collider.
    Rigidbody* GetRigidbody() const;
    Transform* GetTransform() const;

    Ref<Collider> HitCollider;
};

}  // namespace Engine

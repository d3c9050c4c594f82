// What a collision event tells each party: the other collider, its object and rigid body, and
// the points where the two touch in this fixed step. Handed to OnCollisionEnter/Stay/Exit and
// valid only during that call.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class Collider;
class GameObject;
class PhysicsWorld;
class Rigidbody;
class Transform;

/// One point of contact between two colliders.
struct ContactPoint {
    /// World position, midway between the two surfaces.
    Vector3 Point{0, 0, 0};
    /// Unit normal pointing from the other collider toward the receiving one.
    Vector3 Normal{0, 1, 0};
    /// Distance between the surfaces along the normal; negative while they overlap.
    float Separation = 0;
};

struct Collision {
public:
    /// The other collider.
    Collider* GetCollider() const { return _other; }
    /// The other collider's object.
    GameObject& GetGameObject() const;
    Transform& GetTransform() const;
    /// The rigid body the other collider belongs to, or null for a static collider.
    Rigidbody* GetRigidbody() const { return _otherBody; }
    /// The receiver's own collider in this contact.
    Collider* GetThisCollider() const { return _self; }
    /// Empty on exit.
    const std::vector<ContactPoint>& GetContacts() const { return _contacts; }
    std::size_t GetContactCount() const { return _contacts.size(); }
    const ContactPoint& GetContact(std::size_t index) const { return _contacts.at(index); }

private:
    friend class PhysicsWorld;
    Collider* _self = nullptr;
    Collider* _other = nullptr;
    Rigidbody* _otherBody = nullptr;
    std::vector<ContactPoint> _contacts;
};

}  // namespace Engine

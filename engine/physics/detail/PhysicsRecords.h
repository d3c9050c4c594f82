// The physics layer's own side of each collider, body and joint: the Bullet objects that stand
// for them and what they were built from. Only the physics sources include this header; game
// code and the other layers never see Bullet.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

namespace Engine {

class CharacterJoint;
class Rigidbody;
class Transform;

namespace PhysicsDetail {

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform ToBt(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

/// What a Bullet collision object's user pointer names.
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

struct BodyRecord;

struct ColliderRecord {
    /// Null once the collider has left the world; the record is freed at the next sync.
    Collider* Owner = nullptr;
    /// The collider's transform, for the per-step scan (valid while Owner is set).
    const Transform* Tr = nullptr;
    ObjectHandle Handle;
    /// Its place in the order colliders and bodies joined the world: pair keys and a stable
    /// order.
    std::uint64_t Id = 0;
    bool Dirty = false;

    // As last built.
    std::unique_ptr<btCollisionShape> Shape;
    Vector3 BuiltScale{1, 1, 1};
    bool Trigger = false;
    float Friction = 0.6f;
    float Bounciness = 0;
    int Layer = 0;
    /// The body it belongs to: part of its shape when solid, carried along when a trigger.
    BodyRecord* Body = nullptr;
    /// Part of Body's compound shape, at ChildIndex.
    bool Member = false;
    int ChildIndex = -1;
    btTransform LocalPose = btTransform::getIdentity();
    /// Its own object (static colliders and triggers).
    std::unique_ptr<btCollisionObject> Object;
    bool InWorld = false;
    /// Transform version at the last sync.
    std::uint64_t Version = 0;
};

struct BodyRecord {
    Rigidbody* Owner = nullptr;
    Transform* Tr = nullptr;
    ObjectHandle Handle;
    std::uint64_t Id = 0;
    bool Dirty = false;

    std::unique_ptr<btRigidBody> Body;
    std::unique_ptr<btCompoundShape> Compound;
    /// Solid colliders in compound order.
    std::vector<ColliderRecord*> Members;
    /// The one member centred on the body is its shape itself, with no compound around it.
    bool Direct = false;
    bool InWorld = false;
    bool Kinematic = false;
    int Depth = 0;
    std::uint64_t Version = 0;
    bool WasActive = false;

    // Asked for since the last step.
    bool HasVelocity = false, HasAngularVelocity = false;
    Vector3 Velocity{0, 0, 0}, AngularVelocity{0, 0, 0};
    Vector3 Force{0, 0, 0}, Torque{0, 0, 0};
    Vector3 Impulse{0, 0, 0}, AngularImpulse{0, 0, 0};
    bool HasMovePosition = false, HasMoveRotation = false;
    Vector3 MovePosition{0, 0, 0};
    Quaternion MoveRotation{1, 0, 0, 0};
    /// A kinematic body moved by MovePosition/MoveRotation writes its pose back once.
    bool Moved = false;

    bool IsDynamic() const { return !Kinematic; }
};

struct JointRecord {
    CharacterJoint* Owner = nullptr;
    bool Dirty = true;
    std::unique_ptr<btTypedConstraint> Constraint;
    BodyRecord* A = nullptr;
    BodyRecord* B = nullptr;
    /// The joint frames in the two bodies' spaces (B: world when there is no connected body),
    /// fixed when the joint is first built so that rebuilding keeps the original rest pose.
    bool HasFrames = false;
    bool FramesWithBody = false;
    btTransform FrameA, FrameB;
    bool Warned = false;
};

}  // namespace PhysicsDetail
}  // namespace Engine

// PhysicsWorld: the scene's physics simulation on Bullet, a scene system stepped once per
// fixed step right after the components' FixedUpdate. Each step it
//   1. takes in what changed since the last one: colliders, bodies and joints that joined,
//      were switched or re-layered, transforms written by code (their bodies are teleported),
//      velocities, forces and moves asked for;
//   2. advances the simulation by 0.02 s and writes the dynamic bodies' poses back to their
//      transforms;
//   3. compares the touching pairs with the previous step's and sends enter, stay and exit
//      events to the components of both colliders' objects and of their bodies' objects.
// Triggers report against any collider when at least one side has a rigid body; solid pairs
// report when at least one side is a dynamic body. Leaving the world (disable, destroy,
// deactivation) sends the exits of the leaving collider at once; events still queued for it in
// the running dispatch are dropped. Handlers may create, destroy, switch and re-layer anything:
// changes reach the simulation at the next step, and new colliders get their first events then.
// Events go to components that are enabled on active objects. A side hears an exit only when it
// has heard the enter: when the first side's enter handler ends the pair, the second side hears
// neither. Of a pair's two sides, the collider that joined the world first (was enabled on an
// active object first) hears each event first, whatever ran earlier in the process; the tests
// pin that order, but game rules must not depend on which side hears first.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

class CharacterJoint;
class Collider;
class Rigidbody;

class PhysicsWorld final : public SceneSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    /// The world of `scene`, created on first use.
    static PhysicsWorld& Of(Scene& scene) { return scene.GetOrAddSystem<PhysicsWorld>(); }

    void OnFixedStep() override;

    /// Default (0, -9.81, 0).
    Vector3 GetGravity() const;
    void SetGravity(const Vector3& gravity);

    /// See Physics::Raycast.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                 std::uint32_t layerMask, RaycastHit& hit);
    /// Brings the simulation up to date with colliders added and transforms written since the
    /// last step, without stepping (ray casts do this themselves).
    void SyncTransforms();

    /// The colliders taking part in the simulation (enabled, on active objects), for the debug
    /// view: each gives its shape with Collider::GetWorldShape().
    std::vector<Collider*> GetColliders() const;
    /// Fixed steps taken so far.
    std::uint64_t GetStepCount() const;
    /// Tops up the pools Bullet's memory comes from (done when the world is made, too), so
    /// that a level just built runs without asking the system for memory: call it once a
    /// level has loaded. Bullet's nodes, bodies and arrays then come from blocks already held.
    void ReserveMemory();
    /// Collision objects in the simulation: one per rigid body and one per collider without
    /// a body (for leak checks).
    std::size_t GetCollisionObjectCount() const;

    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterJoint;
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderChanged(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void BodyChanged(Rigidbody& body);
    void BodyParentChanged(Rigidbody& body);
    void AddJoint(CharacterJoint& joint);
    void RemoveJoint(CharacterJoint& joint);
    void JointChanged(CharacterJoint& joint);

    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine

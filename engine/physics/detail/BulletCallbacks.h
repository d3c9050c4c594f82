// The hooks Bullet calls into during a step: the broadphase pair filter, the compound child
// filter, the narrowphase callback that tests trigger overlaps, and the lookups from a Bullet
// object back to the records it stands for. Only the physics sources include this header.
#pragma once

#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/detail/PhysicsRecords.h"

namespace Engine::PhysicsDetail {

/// The collider behind a Bullet object; for a body, the compound child at `childIndex`.
ColliderRecord* ColliderOf(const btCollisionObject* object, int childIndex);
/// The body a Bullet object stands for or is carried by; null for a static collider.
BodyRecord* BodyOf(const btCollisionObject* object);
bool IsTriggerObject(const btCollisionObject* object);

// Applies the layer matrix, never pairs two static colliders or two parts of one body, and pairs
// solids only when one side is dynamic (kinematic and static solids never report).
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

/// The broadphase pairs a whole body; this applies the layer matrix to each part of it.
bool ChildShapesMayCollide(const btCollisionShape* s0, const btCollisionShape* s1);

/// One convex piece of a Bullet object: a standalone collider, or one part of a body.
struct Part {
    ColliderRecord* Record = nullptr;
    const btConvexShape* Shape = nullptr;
    btTransform Pose;
};

// Triggers never get a contact manifold: their overlaps are tested in NearCallback during the
// narrowphase and collected here for the world.
struct TriggerDispatcher final : btCollisionDispatcher {
    explicit TriggerDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {}
    std::vector<std::pair<ColliderRecord*, ColliderRecord*>> Hits;
    std::vector<Part> PartsA, PartsB;
};

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info);

/// Combines the two touching parts' own materials (each compound child has its own): friction
/// is the geometric mean, bounciness the larger of the two.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0,
                      int index0, const btCollisionObjectWrapper* w1, int partId1, int index1);

/// Wakes the bodies whose bounds overlap a box (something under them moved or went away).
struct WakeBodies final : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override;
};

}  // namespace Engine::PhysicsDetail

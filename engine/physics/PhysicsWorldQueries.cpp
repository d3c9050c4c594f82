// Ray casts against the colliders of the world (triggers never block a ray).
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace Engine {

using namespace PhysicsDetail;

namespace {

// Stands in for an infinite maxDistance: infinity times a zero direction component would make the
// ray's end NaN.
constexpr float kRayInfinity = 1e5f;

// Bullet asks needsCollision about whole objects first, then reports candidate hits to
// addSingleResult, not necessarily nearest first. The closest accepted one is kept.
struct ClosestRay final : btCollisionWorld::RayResultCallback {
    ClosestRay(const Vector3& origin, std::uint32_t layers) : Origin(origin), Layers(layers) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = static_cast<int>(layers);
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask)) return false;
        return !IsTriggerObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // Rejected hits return the fraction unchanged, so the search goes on to colliders behind
        // them. Returning the hit's own fraction would let an ignored collider hide the ones
        // beyond.
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        // For a compound shape Bullet passes the child's index in m_triangleIndex; -1 stands for
        // no child.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* rec = ColliderOf(r.m_collisionObject, child);
        if (!rec || !rec->Owner || rec->Trigger) return m_closestHitFraction;
        // The object passed the mask as a whole; this tests the layer of the very collider that
        // was hit.
        if (!((std::uint32_t(1) << rec->Layer) & Layers)) return m_closestHitFraction;
        if (rec->Owner->ContainsPoint(Origin)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        Hit = rec;
        Normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }

    Vector3 Origin;
    std::uint32_t Layers;
    ColliderRecord* Hit = nullptr;
    btVector3 Normal{0, 0, 0};
};

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           std::uint32_t layerMask, RaycastHit& hit) {
    if (!Math::IsFinite(origin) || !Math::IsFinite(direction) || glm::length(direction) < 1e-12f) {
        Log::Error("Raycast: the origin and direction must be finite and the direction non-zero");
        return false;
    }
    // NaN needs its own test because NaN < 0 is false. Infinity passes and is capped below.
    if (std::isnan(maxDistance) || maxDistance < 0) {
        Log::Error("Raycast: maxDistance must be zero or more (got {})", maxDistance);
        return false;
    }
    // Has to run before rayTest, so that transforms written since the last step count.
    SyncTransforms();
    const float length = std::min(maxDistance, kRayInfinity);
    const Vector3 dir = glm::normalize(direction);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * length);
    ClosestRay ray(origin, layerMask);
    _impl->World.rayTest(from, to, ray);
    if (!ray.Hit) return false;
    btVector3 normal = ray.Normal;
    if (normal.length2() > 0) normal.normalize();
    // Turns the normal to face back along the ray.
    if (normal.dot(to - from) > 0) normal = -normal;
    hit.Point = FromBt(from.lerp(to, ray.m_closestHitFraction));
    hit.Normal = FromBt(normal);
    // The fraction is relative to the capped length, not maxDistance: with an infinite
    // maxDistance, 0.0002 * 100000 gives 20 units.
    hit.Distance = ray.m_closestHitFraction * length;
    hit.HitCollider = ray.Hit->Owner;
    return true;
}

}  // namespace Engine

/*
 * Decides which collision pairs Bullet works on and what comes of them. A pair meets the
 * broadphase filter first; solid pairs then go on to Bullet's own narrowphase, with a layer test
 * for child shapes and a material mix for contact points, while a pair with a trigger is split
 * into convex parts and tested here for overlap, adding to the dispatcher's Hits. The user index
 * of a Bullet object says whether its user pointer is a ColliderRecord or a BodyRecord, so the two
 * must be set together.
 */
#include "engine/physics/detail/BulletCallbacks.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/core/ProjectSettings.h"

namespace Engine::PhysicsDetail {

namespace {

// Triggers report from the moment the shapes touch.
constexpr float kTriggerTouchDistance = 0.0f;

// Replaces the contents of `out` with the object's convex parts in world space. A standalone
// collider gives one part, a body one for each member, posed by the body's transform times the
// member's LocalPose. The casts need each Shape to be convex.
void PartsOf(const btCollisionObject* object, std::vector<Part>& out) {
    out.clear();
    switch (object->getUserIndex()) {
        case kColliderObject: {
            auto* r = static_cast<ColliderRecord*>(object->getUserPointer());
            out.push_back({r, static_cast<const btConvexShape*>(r->Shape.get()),
                           object->getWorldTransform()});
            break;
        }
        case kBodyObject: {
            auto* b = static_cast<BodyRecord*>(object->getUserPointer());
            for (ColliderRecord* m : b->Members)
                out.push_back({m, static_cast<const btConvexShape*>(m->Shape.get()),
                               object->getWorldTransform() * m->LocalPose});
            break;
        }
        default:
            break;
    }
}

// Whether two convex pieces overlap. GJK on the shapes' cores (a box shrunk by its margin, a
// sphere's centre, a capsule's segment) gives their distance; the margins make up the rest.
// Unlike a contact manifold this needs no penetration depth, so deep overlaps stay cheap.
bool Overlap(const Part& a, const Part& b) {
    btVector3 guess = b.Pose.getOrigin() - a.Pose.getOrigin();
    // Coincident origins give no direction to start the search from, so one is picked.
    if (guess.length2() < 1e-12f) guess.setValue(1, 0, 0);
    btGjkEpaSolver2::sResults result;
    if (!btGjkEpaSolver2::Distance(a.Shape, a.Pose, b.Shape, b.Pose, guess, result))
        return true;  // the cores overlap (or only just touch)
    // Two spheres of radius 0.5 with centres 0.9 apart: 0.9 - 0.5 - 0.5 = -0.1, so they overlap;
    // at 1.1 the result is 0.1 and they do not.
    return result.distance - a.Shape->getMargin() - b.Shape->getMargin() <= kTriggerTouchDistance;
}

}  // namespace

ColliderRecord* ColliderOf(const btCollisionObject* object, int childIndex) {
    switch (object->getUserIndex()) {
        case kColliderObject:
            return static_cast<ColliderRecord*>(object->getUserPointer());
        case kBodyObject: {
            auto* body = static_cast<BodyRecord*>(object->getUserPointer());
            // childIndex plays no part for a Direct body; otherwise Members has to keep the order
            // of the compound's children.
            if (body->Direct) return body->Members.empty() ? nullptr : body->Members.front();
            if (childIndex >= 0 && std::size_t(childIndex) < body->Members.size())
                return body->Members[std::size_t(childIndex)];
            return nullptr;
        }
        default:
            return nullptr;
    }
}

BodyRecord* BodyOf(const btCollisionObject* object) {
    switch (object->getUserIndex()) {
        case kColliderObject:
            return static_cast<ColliderRecord*>(object->getUserPointer())->Body;
        case kBodyObject:
            return static_cast<BodyRecord*>(object->getUserPointer());
        default:
            return nullptr;
    }
}

bool IsTriggerObject(const btCollisionObject* object) {
    return !object->hasContactResponse();
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!o0->getUserIndex() || !o1->getUserIndex()) return true;  // not one of ours
    const BodyRecord* b0 = BodyOf(o0);
    const BodyRecord* b1 = BodyOf(o1);
    if (!b0 && !b1) return false;
    // Tested ahead of triggers, so a body's own trigger is not paired with its own solid parts.
    if (b0 == b1) return false;
    const bool trigger = IsTriggerObject(o0) || IsTriggerObject(o1);
    if (trigger) return true;
    // A kinematic body against a static collider ends here with false, as neither is dynamic.
    return (b0 && b0->IsDynamic()) || (b1 && b1->IsDynamic());
}

bool ChildShapesMayCollide(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* c0 = static_cast<const ColliderRecord*>(s0->getUserPointer());
    const auto* c1 = static_cast<const ColliderRecord*>(s1->getUserPointer());
    // A shape with no record has no layer to test, so it is let through.
    if (!c0 || !c1) return true;
    return ProjectSettings::Get().LayersCollide(c0->Layer, c1->Layer);
}

// Needs a TriggerDispatcher whenever a trigger is in the pair, since the cast below is unchecked.
// Hits gets an entry for each overlapping pair of parts, so the same two objects may account for
// several, and nothing here empties it.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!IsTriggerObject(o0) && !IsTriggerObject(o1)) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    // Tested whether or not either side is awake: a body asleep in a trigger is still in it.
    auto& d = static_cast<TriggerDispatcher&>(dispatcher);
    PartsOf(o0, d.PartsA);
    PartsOf(o1, d.PartsB);
    const ProjectSettings& settings = ProjectSettings::Get();
    for (const Part& a : d.PartsA)
        for (const Part& b : d.PartsB)
            if (settings.LayersCollide(a.Record->Layer, b.Record->Layer) && Overlap(a, b))
                d.Hits.emplace_back(a.Record, b.Record);
}

bool WakeBodies::process(const btBroadphaseProxy* proxy) {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (object->getUserIndex() == kBodyObject && !object->isStaticOrKinematicObject())
        object->activate(true);
    return true;
}

namespace {

const ColliderRecord* MaterialOf(const btCollisionObjectWrapper* w) {
    if (const btCollisionShape* shape = w->getCollisionShape())
        if (auto* r = static_cast<const ColliderRecord*>(shape->getUserPointer())) return r;
    return nullptr;
}

}  // namespace

bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    const ColliderRecord* a = MaterialOf(w0);
    const ColliderRecord* b = MaterialOf(w1);
    // A shape without a record counts as friction 0.6 and no bounce.
    const float fa = a ? a->Friction : 0.6f, fb = b ? b->Friction : 0.6f;
    const float ba = a ? a->Bounciness : 0.0f, bb = b ? b->Bounciness : 0.0f;
    // Friction 0.6 against 0.15 gives sqrt(0.09) = 0.3, and bounciness 0 against 0.8 gives 0.8.
    cp.m_combinedFriction = std::sqrt(fa * fb);
    cp.m_combinedRestitution = std::max(ba, bb);
    return true;
}

}  // namespace Engine::PhysicsDetail

// Bringing the simulation up to date with the scene before a step or a query: structure
// (colliders placed standalone or as parts of a body, body shapes, mass and flags, joints, layer
// filters) and poses (transforms written by code since the last sync).
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace Engine {

using namespace PhysicsDetail;

namespace {

// A body may fall asleep only after both speeds have stayed under these thresholds for Bullet's
// deactivation time.
constexpr float kSleepLinear = 0.1f;   // m/s
constexpr float kSleepAngular = 0.1f;  // rad/s
// Floor for radii and half extents, so a collider scaled to zero still yields a shape with some
// size.
constexpr float kMinDimension = 1e-4f;

// The shift is done unsigned so that layer 31 can use the top bit. Layers must lie in 0 to 31;
// layer 3 gives 8.
int LayerGroup(int layer) {
    return static_cast<int>(std::uint32_t(1) << layer);
}

int LayerMask(int layer) {
    return static_cast<int>(ProjectSettings::Get().GetCollisionMask(layer));
}

// Drag as game designers tune it (v /= 1 + drag dt each step) as Bullet's damping
// (v *= (1 - d)^dt).
float DampingFromDrag(float drag) {
    if (drag <= 0) return 0;
    const float dt = Time::kFixedDeltaTime;
    // Solves (1 - d)^dt = 1 / (1 + drag * dt) for d. With a dt of 0.02 and a drag of 1, d = 1 -
    // 1.02^-50, about 0.63. The clamp keeps rounding from leaving Bullet's 0 to 1 range.
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

// Positions are compared by squared distance. The dot product is taken by absolute value because q
// and -q are the same rotation; the tolerance of 1e-6 allows about 0.003 rad of turn.
bool NearlySame(const btTransform& a, const btTransform& b) {
    constexpr float kPos = 1e-5f, kRot = 1e-6f;
    if ((a.getOrigin() - b.getOrigin()).length2() > kPos * kPos) return false;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return 1.0f - std::abs(qa.dot(qb)) < kRot;
}

}  // namespace

// [SECTION] Structure

void PhysicsWorld::SyncTransforms() {
    // Structure comes first: the pose pass skips bodies that are not in the world and writes into
    // the compounds that a rebuild creates.
    _impl->SyncStructure();
    _impl->SyncPoses();
}

BodyRecord* PhysicsWorld::Impl::FindBody(const Collider& c) const {
    // An enabled body is one in the world: it joined in its OnEnable and leaves in OnDisable.
    const Rigidbody* rb = c.GetAttachedRigidbody();
    // Null both without an attached body and when that body has no record; PlaceCollider then
    // treats the collider as static.
    return rb ? rb->_record : nullptr;
}

// Works in dependency order: filters, colliders, the bodies made of them, then the joints between
// those bodies. A joint built earlier would hold on to a body about to be taken out and rebuilt.
void PhysicsWorld::Impl::SyncStructure() {
    if (ProjectSettings::Get().GetVersion() != SettingsVersion) {
        SettingsVersion = ProjectSettings::Get().GetVersion();
        RefreshFilters();
    }
    // Placing colliders marks their bodies; rebuilding bodies marks nothing further.
    while (!DirtyColliders.empty() || !DirtyBodies.empty()) {
        // Swapped into a local list so that marks made during the loop land in the emptied member
        // list, not in the vector being walked.
        std::vector<ColliderRecord*> colliders;
        colliders.swap(DirtyColliders);
        for (ColliderRecord* r : colliders) {
            r->Dirty = false;
            if (r->Owner) PlaceCollider(r);
        }
        // Taken only after the colliders are placed, so a rebuild sees its full list of members,
        // including those just added or detached.
        std::vector<BodyRecord*> bodies;
        bodies.swap(DirtyBodies);
        for (BodyRecord* b : bodies) {
            b->Dirty = false;
            if (b->Owner) RebuildBody(b);
        }
    }
    // Both dirty lists are empty by now, so neither can be left with a pointer to a record freed
    // here.
    if (HasGarbage) CollectGarbage();
    // Shapes replaced above could be freed no earlier: bodies and compounds kept raw pointers to
    // them until their rebuild.
    RetiredShapes.clear();
    if (OrderDirty) {
        for (BodyRecord* b : BodyOrder) {
            // Depth counts the ancestors of the body's object, 0 for a root. Sorting by it puts
            // parents before children, which WriteBack relies on; the id breaks ties so the order
            // is repeatable.
            b->Depth = 0;
            for (const Transform* t = b->Owner->GetTransform().GetParent(); t; t = t->GetParent())
                ++b->Depth;
        }
        std::sort(BodyOrder.begin(), BodyOrder.end(), [](const BodyRecord* a, const BodyRecord* b) {
            return a->Depth != b->Depth ? a->Depth < b->Depth : a->Id < b->Id;
        });
        OrderDirty = false;
    }
    // Joints come last because BuildJoint needs its bodies in the world, and the rebuilds above
    // mark the joints they took down.
    for (auto& j : Joints)
        if (j->Dirty) BuildJoint(j.get());
}

void PhysicsWorld::Impl::RefreshFilters() {
    for (auto& c : Colliders)
        if (c->InWorld) {
            // The new filter must be in the proxy before the refresh, which carries the group and
            // mask over to the proxy it creates and drops the old pairs. The pointer is stale
            // after that call.
            btBroadphaseProxy* proxy = c->Object->getBroadphaseHandle();
            proxy->m_collisionFilterGroup = LayerGroup(c->Layer);
            proxy->m_collisionFilterMask = LayerMask(c->Layer);
            World.refreshBroadphaseProxy(c->Object.get());
            WakeAround(c->Object.get());
        }
    // A body's filter is the union over its members, so it is recomputed by a rebuild, not patched
    // here.
    for (auto& b : Bodies)
        if (b->Owner) MarkDirty(b.get());
}

void PhysicsWorld::Impl::CollectGarbage() {
    // A record whose component is gone stays allocated with a null Owner until this point, so the
    // passes before it test Owner.
    std::erase_if(Colliders, [](const auto& c) { return !c->Owner; });
    std::erase_if(Bodies, [](const auto& b) { return !b->Owner; });
    HasGarbage = false;
}

// Undoes either kind of placement, standalone object or body member, and does nothing harmful on a
// record that was never placed. Shape and Object are kept for the next placement.
void PhysicsWorld::Impl::Detach(ColliderRecord* r) {
    if (r->InWorld) {
        // Done before the removal, while the object still has its place in the world: bodies
        // asleep on a static collider must wake to fall once it is gone.
        if (!r->Body && !r->Trigger) WakeAround(r->Object.get());
        World.removeCollisionObject(r->Object.get());
        r->InWorld = false;
    }
    if (r->Member && r->Body) {
        auto& members = r->Body->Members;
        members.erase(std::remove(members.begin(), members.end(), r), members.end());
        // The body goes on using its old shape until the rebuild, which also renumbers the
        // remaining members.
        MarkDirty(r->Body);
    }
    r->Member = false;
    r->ChildIndex = -1;
    r->Body = nullptr;
}

void PhysicsWorld::Impl::BuildShape(ColliderRecord* r, const ColliderShape& s) {
    std::unique_ptr<btCollisionShape> shape;
    const float radius = std::max(s.Radius, kMinDimension);
    switch (s.Type) {
        case ColliderShapeType::Box:
            shape =
                std::make_unique<btBoxShape>(ToBt(glm::max(s.HalfExtents, Vector3(kMinDimension))));
            break;
        case ColliderShapeType::Sphere:
            shape = std::make_unique<btSphereShape>(radius);
            break;
        case ColliderShapeType::Capsule: {
            // Height includes both caps while Bullet wants only the part between them: height 2
            // with radius 0.5 leaves 1. With height 1 nothing is left, so a sphere stands in.
            const float cylinder = s.Height - 2 * radius;
            if (cylinder <= kMinDimension)
                shape = std::make_unique<btSphereShape>(radius);
            else if (s.Axis == 0)
                shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
            else if (s.Axis == 2)
                shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
            else
                shape = std::make_unique<btCapsuleShape>(radius, cylinder);
            break;
        }
        case ColliderShapeType::Cylinder: {
            // Bullet takes half extents here, with the half height on the chosen axis: height 2
            // and radius 0.5 along x give (1, 0.5, 0.5).
            const float half = std::max(0.5f * s.Height, kMinDimension);
            if (s.Axis == 0)
                shape = std::make_unique<btCylinderShapeX>(btVector3(half, radius, radius));
            else if (s.Axis == 2)
                shape = std::make_unique<btCylinderShapeZ>(btVector3(radius, radius, half));
            else
                shape = std::make_unique<btCylinderShape>(btVector3(radius, half, radius));
            break;
        }
    }
    // The shape itself leads back to its collider record, even when it is one child among several
    // in a compound.
    shape->setUserPointer(r);
    // The old shape may still be in use by a body or its compound, so it is parked until
    // SyncStructure has finished the rebuilds.
    if (r->Shape) RetiredShapes.push_back(std::move(r->Shape));
    r->Shape = std::move(shape);
}

void PhysicsWorld::Impl::PlaceCollider(ColliderRecord* r) {
    Collider& c = *r->Owner;
    // Must run before the fields below are overwritten: it uses the old Body and Trigger to undo
    // the previous placement.
    Detach(r);
    const ColliderShape shape = c.GetWorldShape();
    r->Trigger = c.IsTrigger();
    r->Friction = c.GetFriction();
    r->Bounciness = c.GetBounciness();
    r->Layer = c.GetGameObject().GetLayer();
    // The scale is baked into the shape. SyncPoses compares against this value to tell a resize,
    // which needs a new shape, from a plain move.
    r->BuiltScale = c.GetTransform().GetLossyScale();
    r->Version = c.GetTransform().GetVersion();
    r->Body = FindBody(c);
    BuildShape(r, shape);
    // Only solid colliders become parts of a body. A trigger under a body keeps its own object, so
    // it adds nothing to the body's shape or inertia.
    if (r->Body && !r->Trigger) {
        r->Member = true;
        r->Body->Members.push_back(r);
        MarkDirty(r->Body);
    } else {
        BuildStandalone(r, shape);
    }
}

void PhysicsWorld::Impl::BuildStandalone(ColliderRecord* r, const ColliderShape& shape) {
    if (!r->Object) r->Object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = r->Object.get();
    o->setCollisionShape(r->Shape.get());
    o->setWorldTransform(ToBt(shape.Center, shape.Rotation));
    o->setInterpolationWorldTransform(o->getWorldTransform());
    // Without a body the object is static. A trigger that belongs to a body is kinematic, since it
    // moves along with that body.
    int flags =
        r->Body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (r->Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    o->setUserPointer(r);
    o->setUserIndex(kColliderObject);
    // Bullet's default rule multiplies the two frictions, so storing roots yields their geometric
    // mean: 0.36 and 0.64 are stored as 0.6 and 0.8 and combine to 0.48.
    o->setFriction(std::sqrt(r->Friction));
    o->setRestitution(r->Bounciness);
    // Never simulated: the sync moves these objects and refreshes their bounds itself, so
    // they stay out of Bullet's per-step bounds updates.
    o->forceActivationState(ISLAND_SLEEPING);
    World.addCollisionObject(o, LayerGroup(r->Layer), LayerMask(r->Layer));
    r->InWorld = true;
    // A new solid static collider may touch sleeping bodies, which would not react to it unless
    // woken.
    if (!r->Body && !r->Trigger) WakeAround(o);
}

void PhysicsWorld::Impl::RebuildBody(BodyRecord* b) {
    Transform& tr = b->Owner->GetTransform();
    // The constraints refer to the Bullet body, so they go before it leaves the world. Their
    // records keep the joint frames, from which SyncStructure builds them again.
    RemoveJointsOf(b);
    if (b->InWorld) {
        World.removeRigidBody(b->Body.get());
        b->InWorld = false;
    }
    const btTransform pose = ToBt(tr.GetPosition(), tr.GetRotation());
    // A member's local pose is the inverse body pose times its world pose: a body at (5, 0, 0)
    // without rotation and a shape centred at (5, 1, 0) give (0, 1, 0).
    const btTransform toBody = pose.inverse();
    // The body gets the union of its members' filters: parts on layers 0 and 3 give group 1 | 8 =
    // 9. With no members both stay 0 and the body collides with nothing.
    int group = 0, mask = 0;
    for (std::size_t i = 0; i < b->Members.size(); ++i) {
        ColliderRecord* m = b->Members[i];
        const ColliderShape s = m->Owner->GetWorldShape();
        m->LocalPose = toBody * ToBt(s.Center, s.Rotation);
        m->ChildIndex = int(i);
        m->Version = m->Owner->GetTransform().GetVersion();
        group |= LayerGroup(m->Layer);
        mask |= LayerMask(m->Layer);
    }
    // A single shape centred on the body is used as it is, without a compound around it. SyncPoses
    // asks for a rebuild once that shape moves off centre.
    b->Direct =
        b->Members.size() == 1 && NearlySame(b->Members[0]->LocalPose, btTransform::getIdentity());
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = nullptr;
    if (b->Direct) {
        b->Members[0]->LocalPose.setIdentity();
        shape = b->Members[0]->Shape.get();
    } else {
        // Children are added in member order so that each ChildIndex set above matches its slot. A
        // body without members gets an empty compound.
        compound = std::make_unique<btCompoundShape>(true, int(b->Members.size()));
        for (ColliderRecord* m : b->Members)
            compound->addChildShape(m->LocalPose, m->Shape.get());
        shape = compound.get();
    }
    if (!b->Body) {
        // The mass of 1 is only a placeholder that ConfigureBody replaces. There is no motion
        // state: poses are written to and read from the body directly.
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape);
        b->Body = std::make_unique<btRigidBody>(info);
        b->Body->setUserPointer(b);
        b->Body->setUserIndex(kBodyObject);
        // Set up front so that ConfigureBody sees no change of kind on a new body.
        b->Kinematic = b->Owner->IsKinematic();
    } else {
        b->Body->setCollisionShape(shape);
    }
    // This frees the previous compound, which is allowed only now that the body points at the new
    // shape.
    b->Compound = std::move(compound);
    // Has to precede addRigidBody, which looks at the body's flags to decide how to handle it and
    // whether to give it the world's gravity.
    ConfigureBody(b);
    b->Body->setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the gap between these two poses, so both are
    // set and a rebuild adds no push.
    b->Body->setInterpolationWorldTransform(pose);
    b->Version = tr.GetVersion();
    World.addRigidBody(b->Body.get(), group, mask);
    b->InWorld = true;
    // Joints without a constraint are marked too: they have no A or B to compare and may have been
    // waiting for this body.
    for (auto& j : Joints)
        if (j->A == b || j->B == b || !j->Constraint) j->Dirty = true;
}

void PhysicsWorld::Impl::ConfigureBody(BodyRecord* b) {
    const Rigidbody& rb = *b->Owner;
    btRigidBody& body = *b->Body;
    const bool wasKinematic = b->Kinematic;
    const bool kinematic = rb.IsKinematic();
    float mass = rb.GetMass();
    // The negated test also catches NaN, for which every comparison is false.
    if (!(mass > 0) || !std::isfinite(mass)) mass = 1;
    int flags = (body.getCollisionFlags() &
                 ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT)) |
                btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (kinematic) {
        // A zero mass makes Bullet set the static flag as well. Writing the flags afterwards
        // removes it, so these two calls must keep their order.
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        // Bullet skips sleeping bodies when it derives kinematic velocities, so a kinematic body
        // is kept from sleeping.
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(0, 0, 0);
        // A solid sphere has 0.4 * m * r^2, here 0.4 * 0.25 * m = 0.1 * m. An empty compound has
        // no extent to work out an inertia from.
        if (b->Members.empty())
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a 0.5 radius sphere
        else
            body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        body.setCollisionFlags(flags);
        body.setMassProps(mass, inertia);
        body.updateInertiaTensor();
        // A velocity left from kinematic moves must not launch the body when it turns dynamic.
        // Other rebuilds keep the current velocity.
        if (wasKinematic) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }
    b->Kinematic = kinematic;
    // The flag stops addRigidBody from putting the world's gravity back. setGravity turns the
    // acceleration into a force through the mass, so it has to follow setMassProps.
    if (rb.GetUseGravity()) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(World.getGravity());
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    const RigidbodyConstraints c = rb.GetConstraints();
    // A frozen axis gets factor 0 and a free one 1: freezing only position Y gives (1, 0, 1).
    // ApplyRequests multiplies requested velocities by the same factors.
    auto free = [c](RigidbodyConstraints flag) { return HasFlags(c, flag) ? 0.0f : 1.0f; };
    body.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                   free(RigidbodyConstraints::FreezePositionY),
                                   free(RigidbodyConstraints::FreezePositionZ)));
    body.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                    free(RigidbodyConstraints::FreezeRotationY),
                                    free(RigidbodyConstraints::FreezeRotationZ)));
    body.setDamping(DampingFromDrag(rb.GetDrag()), DampingFromDrag(rb.GetAngularDrag()));
    body.setSleepingThresholds(kSleepLinear, kSleepAngular);
    // The members' own materials are combined per contact; these stand for the first one.
    const ColliderRecord* first = b->Members.empty() ? nullptr : b->Members.front();
    body.setFriction(std::sqrt(first ? first->Friction : 0.6f));
    body.setRestitution(first ? first->Bounciness : 0.0f);
}

void PhysicsWorld::Impl::RemoveJointsOf(BodyRecord* b) {
    for (auto& j : Joints)
        if (j->Constraint && (j->A == b || j->B == b)) {
            World.removeConstraint(j->Constraint.get());
            j->Constraint.reset();
            // HasFrames is left alone, so the rebuilt joint keeps its original rest pose instead
            // of adopting the bodies' present one.
            j->A = j->B = nullptr;
            j->Dirty = true;
        }
}

void PhysicsWorld::Impl::BuildJoint(JointRecord* j) {
    CharacterJoint& joint = *j->Owner;
    if (j->Constraint) {
        World.removeConstraint(j->Constraint.get());
        j->Constraint.reset();
        j->A = j->B = nullptr;
    }
    // Cleared even if the build gives up below, so a joint that cannot be built is not retried on
    // each sync; the next body rebuild marks it again.
    j->Dirty = false;
    Rigidbody* own = joint.GetComponent<Rigidbody>();
    BodyRecord* a = own ? own->_record : nullptr;
    if (!a || !a->InWorld) {
        if (!own && !j->Warned)
            Log::Error("CharacterJoint on '{}' needs a Rigidbody on the same object",
                       joint.GetGameObject().GetPath());
        j->Warned = true;
        return;  // built when the body joins (its rebuild marks the joint)
    }
    Rigidbody* connected = joint.GetConnectedBody();
    BodyRecord* b = connected ? connected->_record : nullptr;
    // Waits without an error: when the connected body is rebuilt into the world, this joint has no
    // constraint and so is marked.
    if (connected && (!b || !b->InWorld)) return;
    if (b == a) {
        if (!j->Warned)
            Log::Error("CharacterJoint on '{}' is connected to its own body",
                       joint.GetGameObject().GetPath());
        j->Warned = true;
        return;
    }
    // A connected body destroyed since: hold the bone where it is now, to the world.
    if (j->HasFrames && j->FramesWithBody != (b != nullptr)) j->HasFrames = false;
    // Frames are taken once and then reused, so a rebuild in mid-motion does not turn the current
    // bend into the new rest pose.
    if (!j->HasFrames) {
        // The joint frame: x along the twist axis, z along the first swing axis.
        const Transform& t = joint.GetTransform();
        Vector3 x = glm::length(joint.GetAxis()) > 1e-6f ? glm::normalize(joint.GetAxis())
                                                         : Vector3(1, 0, 0);
        Vector3 z = joint.GetSwingAxis() - x * glm::dot(joint.GetSwingAxis(), x);
        // The swing axis was parallel to the twist axis or zero. Another axis is picked that is
        // not close to x: for x = (0, 1, 0) that is (1, 0, 0), already perpendicular.
        if (glm::length(z) < 1e-6f) {
            z = std::abs(x.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
            z = z - x * glm::dot(z, x);
        }
        z = glm::normalize(z);
        const Vector3 y = glm::cross(z, x);
        // The constructor takes rows, so x, y and z end up as the columns, mapping joint space to
        // the object's space.
        const btMatrix3x3 local(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
        // Asymmetric twist limits: turn the reference frame to the middle of the range.
        const float mid = 0.5f * (joint.GetLowTwistLimit() + joint.GetHighTwistLimit());
        // Bullet's twist limit is symmetric. Limits of -20 and 70 degrees give a middle of 25 here
        // and a half span of 45 below.
        const btMatrix3x3 midTurn(btQuaternion(btVector3(1, 0, 0), mid * Math::Deg2Rad));
        const btTransform world(btMatrix3x3(ToBt(t.GetRotation())) * local,
                                ToBt(t.TransformPoint(joint.GetAnchor())));
        j->FrameA = a->Body->getWorldTransform().inverse() * world;
        btTransform reference = world;
        reference.setBasis(world.getBasis() * midTurn);
        // Without a connected body the frame stays in world space, as the fixed body stands at the
        // origin.
        j->FrameB = b ? b->Body->getWorldTransform().inverse() * reference : reference;
        j->HasFrames = true;
        j->FramesWithBody = b != nullptr;
    }
    auto constraint =
        b ? std::make_unique<btConeTwistConstraint>(*a->Body, *b->Body, j->FrameA, j->FrameB)
          : std::make_unique<btConeTwistConstraint>(*a->Body, btTypedConstraint::getFixedBody(),
                                                    j->FrameA, j->FrameB);
    const float twistSpan =
        0.5f * std::abs(joint.GetHighTwistLimit() - joint.GetLowTwistLimit()) * Math::Deg2Rad;
    constraint->setLimit(std::abs(joint.GetSwing1Limit()) * Math::Deg2Rad,
                         std::abs(joint.GetSwing2Limit()) * Math::Deg2Rad, twistSpan);
    // Bullet's argument means the opposite, to disable collisions between the linked bodies, hence
    // the negation.
    World.addConstraint(constraint.get(), !joint.GetEnableCollision());
    j->Constraint = std::move(constraint);
    j->A = a;
    j->B = b;
    a->Body->activate(true);
}

// [SECTION] Poses

void PhysicsWorld::Impl::SyncPoses() {
    bool structureChanged = false;
    for (BodyRecord* b : BodyOrder) {
        if (!b->InWorld) continue;
        btRigidBody& body = *b->Body;
        const Transform& tr = *b->Tr;
        // WriteBack stores the version after its own writes, so a difference here means the
        // transform changed outside the simulation.
        if (tr.GetVersion() != b->Version) {
            // Written by code: a teleport, with no velocity from the jump.
            const btTransform pose = ToBt(tr.GetPosition(), tr.GetRotation());
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            if (b->IsDynamic()) body.activate(true);
            // The bounds are refreshed at once, so that a query made before the next step finds
            // the body at its new place.
            World.updateSingleAabb(&body);
            b->Version = tr.GetVersion();
        }
        bool compoundChanged = false;
        btTransform toBody;
        bool haveToBody = false;
        for (ColliderRecord* m : b->Members) {
            const Transform& mt = *m->Tr;
            if (mt.GetVersion() == m->Version) continue;
            m->Version = mt.GetVersion();
            if (mt.GetLossyScale() != m->BuiltScale) {
                MarkDirty(m);
                structureChanged = true;
                continue;
            }
            if (!haveToBody) {
                toBody = body.getWorldTransform().inverse();
                haveToBody = true;
            }
            const ColliderShape s = m->Owner->GetWorldShape();
            const btTransform local = toBody * ToBt(s.Center, s.Rotation);
            // A part carried along by its body keeps its local pose, so it ends here without
            // touching the compound or waking the body.
            if (NearlySame(local, m->LocalPose)) continue;
            if (b->Direct) {  // moved off the body's centre: it needs a compound now
                MarkDirty(b);
                structureChanged = true;
                continue;
            }
            m->LocalPose = local;
            // Passing false puts off recomputing the compound's bounds, which is done once after
            // the loop however many parts moved.
            b->Compound->updateChildTransform(m->ChildIndex, local, false);
            compoundChanged = true;
        }
        if (compoundChanged) {
            b->Compound->recalculateLocalAabb();
            World.updateSingleAabb(&body);
            if (b->IsDynamic()) body.activate(true);
        }
    }
    for (auto& c : Colliders) {
        ColliderRecord* r = c.get();
        // Body members never pass this test, since only BuildStandalone sets the flag; their poses
        // were handled above.
        if (!r->InWorld) continue;
        const Transform& t = *r->Tr;
        if (t.GetVersion() == r->Version) continue;
        r->Version = t.GetVersion();
        if (t.GetLossyScale() != r->BuiltScale) {
            MarkDirty(r);
            structureChanged = true;
            continue;
        }
        const ColliderShape s = r->Owner->GetWorldShape();
        btCollisionObject& o = *r->Object;
        const bool isStatic = !r->Body && !r->Trigger;
        // Called at the old place and again at the new one: bodies that rested on the collider
        // lose their support, and others may now be touched by it.
        if (isStatic) WakeAround(&o);
        o.setWorldTransform(ToBt(s.Center, s.Rotation));
        o.setInterpolationWorldTransform(o.getWorldTransform());
        World.updateSingleAabb(&o);
        if (isStatic) WakeAround(&o);
    }
    // Resizes and lost centring found above are rebuilt in this same sync. SyncStructure does not
    // call back here, so this cannot loop.
    if (structureChanged) SyncStructure();
}

}  // namespace Engine

#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <unordered_map>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsRecords.h"

namespace Engine {

// Index
//   [SECTION] Tuning and helpers
//   [SECTION] Bullet callbacks: pair filter, child filter, trigger overlaps
//   [SECTION] Events: shared types
//   [SECTION] World state
//   [SECTION] Registration
//   [SECTION] Sync: structure
//   [SECTION] Sync: poses and requests
//   [SECTION] Step and write-back
//   [SECTION] Events: gathering
//   [SECTION] Events: delivery
//   [SECTION] Queries

using namespace PhysicsDetail;

// [SECTION] Tuning and helpers

namespace {

// Solid manifolds also keep "near" points a little apart; they count as touching within this.
constexpr float kSolidTouchDistance = 0.01f;
// Triggers report from the moment the shapes touch.
constexpr float kTriggerTouchDistance = 0.0f;
// Bullet multiplies the two sides' friction; this gives the usual 0.6 for two default surfaces.
constexpr float kFriction = 0.7745967f;
constexpr float kSleepLinear = 0.1f;   // m/s
constexpr float kSleepAngular = 0.1f;  // rad/s
constexpr float kMinDimension = 1e-4f;
constexpr float kRayInfinity = 1e5f;
constexpr float kWakeMargin = 0.05f;

int LayerGroup(int layer) {
    return static_cast<int>(std::uint32_t(1) << layer);
}

int LayerMask(int layer) {
    return static_cast<int>(ProjectSettings::Get().GetCollisionMask(layer));
}

// The collider behind a Bullet object; for a body, the compound child at `childIndex`.
ColliderRecord* ColliderOf(const btCollisionObject* object, int childIndex) {
    switch (object->getUserIndex()) {
        case kColliderObject:
            return static_cast<ColliderRecord*>(object->getUserPointer());
        case kBodyObject: {
            auto* body = static_cast<BodyRecord*>(object->getUserPointer());
            if (body->Direct) return body->Members.empty() ? nullptr : body->Members.front();
            if (childIndex >= 0 && std::size_t(childIndex) < body->Members.size())
                return body->Members[std::size_t(childIndex)];
            return nullptr;
        }
        default:
            return nullptr;
    }
}

// The body a Bullet object stands for or is carried by; null for a static collider.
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

// Drag as game designers tune it (v /= 1 + drag dt each step) as Bullet's damping
// (v *= (1 - d)^dt).
float DampingFromDrag(float drag) {
    if (drag <= 0) return 0;
    const float dt = Time::kFixedDeltaTime;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool NearlySame(const btTransform& a, const btTransform& b) {
    constexpr float kPos = 1e-5f, kRot = 1e-6f;
    if ((a.getOrigin() - b.getOrigin()).length2() > kPos * kPos) return false;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return 1.0f - std::abs(qa.dot(qb)) < kRot;
}

template <typename T>
T* Resolve(ObjectHandle handle) {
    return static_cast<T*>(ObjectRegistry::Resolve(handle));
}

// [SECTION] Bullet callbacks: pair filter, child filter, trigger overlaps

// Applies the layer matrix, never pairs two static colliders or two parts of one body, and pairs
// solids only when one side is dynamic (kinematic and static solids never report).
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (!o0->getUserIndex() || !o1->getUserIndex()) return true;  // not one of ours
        const BodyRecord* b0 = BodyOf(o0);
        const BodyRecord* b1 = BodyOf(o1);
        if (!b0 && !b1) return false;
        if (b0 == b1) return false;
        const bool trigger = IsTriggerObject(o0) || IsTriggerObject(o1);
        if (trigger) return true;
        return (b0 && b0->IsDynamic()) || (b1 && b1->IsDynamic());
    }
};

// The broadphase pairs a whole body; this applies the layer matrix to each part of it.
bool ChildShapesMayCollide(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* c0 = static_cast<const ColliderRecord*>(s0->getUserPointer());
    const auto* c1 = static_cast<const ColliderRecord*>(s1->getUserPointer());
    if (!c0 || !c1) return true;
    return ProjectSettings::Get().LayersCollide(c0->Layer, c1->Layer);
}

// One convex piece of a Bullet object: a standalone collider, or one part of a body.
struct Part {
    ColliderRecord* Record = nullptr;
    const btConvexShape* Shape = nullptr;
    btTransform Pose;
};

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
    if (guess.length2() < 1e-12f) guess.setValue(1, 0, 0);
    btGjkEpaSolver2::sResults result;
    if (!btGjkEpaSolver2::Distance(a.Shape, a.Pose, b.Shape, b.Pose, guess, result))
        return true;  // the cores overlap (or only just touch)
    return result.distance - a.Shape->getMargin() - b.Shape->getMargin() <= kTriggerTouchDistance;
}

// Wakes the bodies whose bounds overlap a box (something under them moved or went away).
struct WakeBodies final : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == kBodyObject && !object->isStaticOrKinematicObject())
            object->activate(true);
        return true;
    }
};

// Triggers never get a contact manifold: their overlaps are tested here during the
// narrowphase and collected by the world.
struct TriggerDispatcher final : btCollisionDispatcher {
    explicit TriggerDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {}
    std::vector<std::pair<ColliderRecord*, ColliderRecord*>> Hits;
    std::vector<Part> PartsA, PartsB;
};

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

// [SECTION] Events: shared types

enum class EventKind : std::uint8_t { Enter, Stay, Exit };

struct Party {
    ObjectHandle Collider;
    ObjectHandle Body;
};

Party PartyOf(const ColliderRecord& r) {
    Party p;
    p.Collider = r.Handle;
    if (r.Body && r.Body->Owner) p.Body = r.Body->Handle;
    return p;
}

struct PairKey {
    std::uint64_t A = 0, B = 0;
    bool Trigger = false;
    bool operator==(const PairKey&) const = default;
};

struct PairKeyHash {
    std::size_t operator()(const PairKey& k) const noexcept {
        std::uint64_t h = k.A * 0x9E3779B97F4A7C15ull;
        h ^= k.B + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
        return std::size_t(h ^ (k.Trigger ? 0x85EBCA77ull : 0));
    }
};

struct PairState {
    Party A, B;
    bool EnterDelivered = false;
    std::uint64_t Step = 0;
};

struct PendingEvent {
    EventKind Kind = EventKind::Enter;
    bool Done = false;
    PairKey Key;
    Party A, B;
    // Contacts of a collision, normals pointing toward A.
    std::uint32_t ContactBegin = 0, ContactCount = 0;
};

}  // namespace

// [SECTION] World state

struct PhysicsWorld::Impl {
    PairFilter Filter;
    btDefaultCollisionConfiguration Config;
    TriggerDispatcher Dispatcher{&Config};
    btDbvtBroadphase Broadphase;
    btSequentialImpulseConstraintSolver Solver;
    btDiscreteDynamicsWorld World{&Dispatcher, &Broadphase, &Solver, &Config};

    std::vector<std::unique_ptr<ColliderRecord>> Colliders;
    std::vector<std::unique_ptr<BodyRecord>> Bodies;
    std::vector<std::unique_ptr<JointRecord>> Joints;
    /// Shapes replaced while an old compound may still name them; freed once bodies are rebuilt.
    std::vector<std::unique_ptr<btCollisionShape>> RetiredShapes;
    std::vector<ColliderRecord*> DirtyColliders;
    std::vector<BodyRecord*> DirtyBodies;
    /// Bodies parents first, for the write-back.
    std::vector<BodyRecord*> BodyOrder;
    std::vector<BodyRecord*> Written;
    bool OrderDirty = false;
    bool HasGarbage = false;
    std::uint64_t SettingsVersion = 0;
    std::uint64_t StepCount = 0;

    std::unordered_map<PairKey, PairState, PairKeyHash> Pairs;
    std::vector<PendingEvent> Events;
    std::vector<ContactPoint> Contacts;
    bool Dispatching = false;
    std::size_t DispatchIndex = 0;
    int DeliveryDepth = 0;
    /// Counts colliders leaving, so a delivery can tell cheaply whether its pair may be gone.
    std::uint64_t LeaveCount = 0;
    // One per nesting depth of deliveries; a deque keeps outer ones in place as it grows.
    std::deque<std::vector<ObjectHandle>> ReceiverBuffers;

    Impl() {
        World.setGravity(btVector3(0, -9.81f, 0));
        World.setForceUpdateAllAabbs(false);
        World.getPairCache()->setOverlapFilterCallback(&Filter);
        Dispatcher.setNearCallback(&NearCallback);
        gCompoundChildShapePairCallback = &ChildShapesMayCollide;
        gCompoundCompoundChildShapePairCallback = &ChildShapesMayCollide;
        SettingsVersion = ProjectSettings::Get().GetVersion();
    }

    ~Impl() {
        for (auto& j : Joints)
            if (j->Constraint) World.removeConstraint(j->Constraint.get());
        for (auto& b : Bodies)
            if (b->InWorld) World.removeRigidBody(b->Body.get());
        for (auto& c : Colliders)
            if (c->InWorld) World.removeCollisionObject(c->Object.get());
    }

    void MarkDirty(ColliderRecord* r) {
        if (r->Dirty) return;
        r->Dirty = true;
        DirtyColliders.push_back(r);
    }
    void MarkDirty(BodyRecord* b) {
        if (b->Dirty) return;
        b->Dirty = true;
        DirtyBodies.push_back(b);
    }

    void WakeAround(const btCollisionObject* object) {
        btVector3 lo, hi;
        object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
        const btVector3 margin(kWakeMargin, kWakeMargin, kWakeMargin);
        WakeBodies wake;
        Broadphase.aabbTest(lo - margin, hi + margin, wake);
    }

    // Sync
    void SyncStructure();
    void SyncPoses();
    void PlaceCollider(ColliderRecord* r);
    void Detach(ColliderRecord* r);
    void BuildShape(ColliderRecord* r, const ColliderShape& shape);
    void BuildStandalone(ColliderRecord* r, const ColliderShape& shape);
    void RebuildBody(BodyRecord* b);
    void ConfigureBody(BodyRecord* b);
    void RemoveJointsOf(BodyRecord* b);
    void BuildJoint(JointRecord* j);
    void RefreshFilters();
    void CollectGarbage();
    BodyRecord* FindBody(const Collider& c) const;
    // Step
    void ApplyRequests();
    void WriteBack();
    // Events
    void Gather();
    void Dispatch();
    void Leave(const ColliderRecord& r);
    void Deliver(EventKind kind, const PairKey& key, const Party& a, const Party& b,
                 const ContactPoint* contacts, std::size_t contactCount);
    void DeliverTo(EventKind kind, const PairKey& key, const Party& self, const Party& other,
                   const ContactPoint* contacts, std::size_t contactCount, float normalSign,
                   std::uint64_t leaves);
};

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world (none in a scene's normal shutdown) forget it.
    for (auto& c : _impl->Colliders)
        if (c->Owner) {
            c->Owner->_record = nullptr;
            c->Owner->_world = nullptr;
        }
    for (auto& b : _impl->Bodies)
        if (b->Owner) {
            b->Owner->_record = nullptr;
            b->Owner->_world = nullptr;
        }
    for (auto& j : _impl->Joints)
        if (j->Owner) {
            j->Owner->_record = nullptr;
            j->Owner->_world = nullptr;
        }
}

Vector3 PhysicsWorld::GetGravity() const {
    return FromBt(_impl->World.getGravity());
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    if (!Finite(gravity)) {
        Log::Error("PhysicsWorld::SetGravity: gravity must be finite");
        return;
    }
    _impl->World.setGravity(ToBt(gravity));
    // Bullet only updates awake bodies; wake the rest so none keeps the old gravity.
    for (auto& b : _impl->Bodies)
        if (b->InWorld && b->IsDynamic() && b->Owner->GetUseGravity()) {
            b->Body->activate(true);
            b->Body->setGravity(ToBt(gravity));
        }
}

std::uint64_t PhysicsWorld::GetStepCount() const {
    return _impl->StepCount;
}

std::vector<Collider*> PhysicsWorld::GetColliders() const {
    std::vector<Collider*> out;
    out.reserve(_impl->Colliders.size());
    for (const auto& c : _impl->Colliders)
        if (c->Owner) out.push_back(c->Owner);
    return out;
}

// [SECTION] Registration

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider._record) return;
    auto record = std::make_unique<ColliderRecord>();
    record->Owner = &collider;
    record->Tr = &collider.GetTransform();
    record->Handle = collider.GetHandle();
    record->Id = collider.GetInstanceId();
    collider._record = record.get();
    collider._world = this;
    _impl->MarkDirty(record.get());
    _impl->Colliders.push_back(std::move(record));
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    ColliderRecord* r = collider._record;
    if (!r) return;
    // Out of the simulation first, so nothing the exit handlers do can see it.
    _impl->Detach(r);
    r->Owner = nullptr;
    collider._record = nullptr;
    _impl->HasGarbage = true;
    _impl->Leave(*r);
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
    if (collider._record) _impl->MarkDirty(collider._record);
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    if (body._record) return;
    auto record = std::make_unique<BodyRecord>();
    record->Owner = &body;
    record->Tr = &body.GetTransform();
    record->Handle = body.GetHandle();
    record->Id = body.GetInstanceId();
    body._record = record.get();
    body._world = this;
    _impl->MarkDirty(record.get());
    _impl->BodyOrder.push_back(record.get());
    _impl->OrderDirty = true;
    _impl->Bodies.push_back(std::move(record));
    // Colliders below may now belong to this body instead of one further up (or none).
    for (Collider* c : body.GetGameObject().GetComponentsInChildren<Collider>())
        if (c->_record) _impl->MarkDirty(c->_record);
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    BodyRecord* b = body._record;
    if (!b) return;
    Impl& w = *_impl;
    w.RemoveJointsOf(b);
    if (b->InWorld) {
        w.WakeAround(b->Body.get());
        w.World.removeRigidBody(b->Body.get());
        b->InWorld = false;
    }
    // Its colliders go static or join a body further up at the next sync.
    for (ColliderRecord* m : b->Members) {
        m->Member = false;
        m->Body = nullptr;
        w.MarkDirty(m);
    }
    b->Members.clear();
    for (auto& c : w.Colliders)
        if (c->Body == b) {
            c->Body = nullptr;
            if (c->Owner) w.MarkDirty(c.get());
        }
    b->Owner = nullptr;
    body._record = nullptr;
    w.BodyOrder.erase(std::remove(w.BodyOrder.begin(), w.BodyOrder.end(), b), w.BodyOrder.end());
    w.HasGarbage = true;
}

void PhysicsWorld::BodyChanged(Rigidbody& body) {
    if (body._record) _impl->MarkDirty(body._record);
}

void PhysicsWorld::BodyParentChanged(Rigidbody& body) {
    if (body._record) _impl->OrderDirty = true;
}

void PhysicsWorld::AddJoint(CharacterJoint& joint) {
    if (joint._record) return;
    auto record = std::make_unique<JointRecord>();
    record->Owner = &joint;
    joint._record = record.get();
    joint._world = this;
    _impl->Joints.push_back(std::move(record));
}

void PhysicsWorld::RemoveJoint(CharacterJoint& joint) {
    JointRecord* j = joint._record;
    if (!j) return;
    if (j->Constraint) _impl->World.removeConstraint(j->Constraint.get());
    joint._record = nullptr;
    auto& list = _impl->Joints;
    list.erase(std::find_if(list.begin(), list.end(), [j](const auto& p) { return p.get() == j; }));
}

void PhysicsWorld::JointChanged(CharacterJoint& joint) {
    if (JointRecord* j = joint._record) {
        j->Dirty = true;
        j->HasFrames = false;
        j->Warned = false;
    }
}

// [SECTION] Sync: structure

BodyRecord* PhysicsWorld::Impl::FindBody(const Collider& c) const {
    // An enabled body is one in the world: it joined in its OnEnable and leaves in OnDisable.
    const Rigidbody* rb = c.GetAttachedRigidbody();
    return rb ? rb->_record : nullptr;
}

void PhysicsWorld::Impl::SyncStructure() {
    if (ProjectSettings::Get().GetVersion() != SettingsVersion) {
        SettingsVersion = ProjectSettings::Get().GetVersion();
        RefreshFilters();
    }
    // Placing colliders marks their bodies; rebuilding bodies marks nothing further.
    while (!DirtyColliders.empty() || !DirtyBodies.empty()) {
        std::vector<ColliderRecord*> colliders;
        colliders.swap(DirtyColliders);
        for (ColliderRecord* r : colliders) {
            r->Dirty = false;
            if (r->Owner) PlaceCollider(r);
        }
        std::vector<BodyRecord*> bodies;
        bodies.swap(DirtyBodies);
        for (BodyRecord* b : bodies) {
            b->Dirty = false;
            if (b->Owner) RebuildBody(b);
        }
    }
    if (HasGarbage) CollectGarbage();
    RetiredShapes.clear();
    if (OrderDirty) {
        for (BodyRecord* b : BodyOrder) {
            b->Depth = 0;
            for (const Transform* t = b->Owner->GetTransform().GetParent(); t; t = t->GetParent())
                ++b->Depth;
        }
        std::sort(BodyOrder.begin(), BodyOrder.end(), [](const BodyRecord* a, const BodyRecord* b) {
            return a->Depth != b->Depth ? a->Depth < b->Depth : a->Id < b->Id;
        });
        OrderDirty = false;
    }
    for (auto& j : Joints)
        if (j->Dirty) BuildJoint(j.get());
}

void PhysicsWorld::Impl::RefreshFilters() {
    for (auto& c : Colliders)
        if (c->InWorld) {
            btBroadphaseProxy* proxy = c->Object->getBroadphaseHandle();
            proxy->m_collisionFilterGroup = LayerGroup(c->Layer);
            proxy->m_collisionFilterMask = LayerMask(c->Layer);
            World.refreshBroadphaseProxy(c->Object.get());
            WakeAround(c->Object.get());
        }
    for (auto& b : Bodies)
        if (b->Owner) MarkDirty(b.get());
}

void PhysicsWorld::Impl::CollectGarbage() {
    std::erase_if(Colliders, [](const auto& c) { return !c->Owner; });
    std::erase_if(Bodies, [](const auto& b) { return !b->Owner; });
    HasGarbage = false;
}

void PhysicsWorld::Impl::Detach(ColliderRecord* r) {
    if (r->InWorld) {
        if (!r->Body && !r->Trigger) WakeAround(r->Object.get());
        World.removeCollisionObject(r->Object.get());
        r->InWorld = false;
    }
    if (r->Member && r->Body) {
        auto& members = r->Body->Members;
        members.erase(std::remove(members.begin(), members.end(), r), members.end());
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
    }
    shape->setUserPointer(r);
    if (r->Shape) RetiredShapes.push_back(std::move(r->Shape));
    r->Shape = std::move(shape);
}

void PhysicsWorld::Impl::PlaceCollider(ColliderRecord* r) {
    Collider& c = *r->Owner;
    Detach(r);
    const ColliderShape shape = c.GetWorldShape();
    r->Trigger = c.IsTrigger();
    r->Layer = c.GetGameObject().GetLayer();
    r->BuiltScale = c.GetTransform().GetLossyScale();
    r->Version = c.GetTransform().GetVersion();
    r->Body = FindBody(c);
    BuildShape(r, shape);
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
    int flags =
        r->Body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (r->Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->setUserPointer(r);
    o->setUserIndex(kColliderObject);
    o->setFriction(kFriction);
    // Never simulated: the sync moves these objects and refreshes their bounds itself, so
    // they stay out of Bullet's per-step bounds updates.
    o->forceActivationState(ISLAND_SLEEPING);
    World.addCollisionObject(o, LayerGroup(r->Layer), LayerMask(r->Layer));
    r->InWorld = true;
    if (!r->Body && !r->Trigger) WakeAround(o);
}

void PhysicsWorld::Impl::RebuildBody(BodyRecord* b) {
    Transform& tr = b->Owner->GetTransform();
    RemoveJointsOf(b);
    if (b->InWorld) {
        World.removeRigidBody(b->Body.get());
        b->InWorld = false;
    }
    const btTransform pose = ToBt(tr.GetPosition(), tr.GetRotation());
    const btTransform toBody = pose.inverse();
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
    b->Direct =
        b->Members.size() == 1 && NearlySame(b->Members[0]->LocalPose, btTransform::getIdentity());
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = nullptr;
    if (b->Direct) {
        b->Members[0]->LocalPose.setIdentity();
        shape = b->Members[0]->Shape.get();
    } else {
        compound = std::make_unique<btCompoundShape>(true, int(b->Members.size()));
        for (ColliderRecord* m : b->Members)
            compound->addChildShape(m->LocalPose, m->Shape.get());
        shape = compound.get();
    }
    if (!b->Body) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape);
        b->Body = std::make_unique<btRigidBody>(info);
        b->Body->setUserPointer(b);
        b->Body->setUserIndex(kBodyObject);
        b->Kinematic = b->Owner->IsKinematic();
    } else {
        b->Body->setCollisionShape(shape);
    }
    b->Compound = std::move(compound);
    ConfigureBody(b);
    b->Body->setWorldTransform(pose);
    b->Body->setInterpolationWorldTransform(pose);
    b->Version = tr.GetVersion();
    World.addRigidBody(b->Body.get(), group, mask);
    b->InWorld = true;
    for (auto& j : Joints)
        if (j->A == b || j->B == b || !j->Constraint) j->Dirty = true;
}

void PhysicsWorld::Impl::ConfigureBody(BodyRecord* b) {
    const Rigidbody& rb = *b->Owner;
    btRigidBody& body = *b->Body;
    const bool wasKinematic = b->Kinematic;
    const bool kinematic = rb.IsKinematic();
    float mass = rb.GetMass();
    if (!(mass > 0) || !std::isfinite(mass)) mass = 1;
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(0, 0, 0);
        if (b->Members.empty())
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a 0.5 radius sphere
        else
            body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        body.setCollisionFlags(flags);
        body.setMassProps(mass, inertia);
        body.updateInertiaTensor();
        if (wasKinematic) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }
    b->Kinematic = kinematic;
    if (rb.GetUseGravity()) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(World.getGravity());
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    const RigidbodyConstraints c = rb.GetConstraints();
    auto free = [c](RigidbodyConstraints flag) { return HasFlags(c, flag) ? 0.0f : 1.0f; };
    body.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                   free(RigidbodyConstraints::FreezePositionY),
                                   free(RigidbodyConstraints::FreezePositionZ)));
    body.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                    free(RigidbodyConstraints::FreezeRotationY),
                                    free(RigidbodyConstraints::FreezeRotationZ)));
    body.setDamping(DampingFromDrag(rb.GetDrag()), DampingFromDrag(rb.GetAngularDrag()));
    body.setSleepingThresholds(kSleepLinear, kSleepAngular);
    body.setFriction(kFriction);
}

void PhysicsWorld::Impl::RemoveJointsOf(BodyRecord* b) {
    for (auto& j : Joints)
        if (j->Constraint && (j->A == b || j->B == b)) {
            World.removeConstraint(j->Constraint.get());
            j->Constraint.reset();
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
    if (!j->HasFrames) {
        // The joint frame: x along the twist axis, z along the first swing axis.
        const Transform& t = joint.GetTransform();
        Vector3 x = glm::length(joint.GetAxis()) > 1e-6f ? glm::normalize(joint.GetAxis())
                                                         : Vector3(1, 0, 0);
        Vector3 z = joint.GetSwingAxis() - x * glm::dot(joint.GetSwingAxis(), x);
        if (glm::length(z) < 1e-6f) {
            z = std::abs(x.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
            z = z - x * glm::dot(z, x);
        }
        z = glm::normalize(z);
        const Vector3 y = glm::cross(z, x);
        const btMatrix3x3 local(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
        // Asymmetric twist limits: turn the reference frame to the middle of the range.
        const float mid = 0.5f * (joint.GetLowTwistLimit() + joint.GetHighTwistLimit());
        const btMatrix3x3 midTurn(btQuaternion(btVector3(1, 0, 0), mid * Math::Deg2Rad));
        const btTransform world(btMatrix3x3(ToBt(t.GetRotation())) * local,
                                ToBt(t.TransformPoint(joint.GetAnchor())));
        j->FrameA = a->Body->getWorldTransform().inverse() * world;
        btTransform reference = world;
        reference.setBasis(world.getBasis() * midTurn);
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
    World.addConstraint(constraint.get(), !joint.GetEnableCollision());
    j->Constraint = std::move(constraint);
    j->A = a;
    j->B = b;
    a->Body->activate(true);
}

// [SECTION] Sync: poses and requests

void PhysicsWorld::Impl::SyncPoses() {
    bool structureChanged = false;
    for (BodyRecord* b : BodyOrder) {
        if (!b->InWorld) continue;
        btRigidBody& body = *b->Body;
        const Transform& tr = *b->Tr;
        if (tr.GetVersion() != b->Version) {
            // Written by code: a teleport, with no velocity from the jump.
            const btTransform pose = ToBt(tr.GetPosition(), tr.GetRotation());
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            if (b->IsDynamic()) body.activate(true);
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
            if (NearlySame(local, m->LocalPose)) continue;
            if (b->Direct) {  // moved off the body's centre: it needs a compound now
                MarkDirty(b);
                structureChanged = true;
                continue;
            }
            m->LocalPose = local;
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
        if (isStatic) WakeAround(&o);
        o.setWorldTransform(ToBt(s.Center, s.Rotation));
        o.setInterpolationWorldTransform(o.getWorldTransform());
        World.updateSingleAabb(&o);
        if (isStatic) WakeAround(&o);
    }
    if (structureChanged) SyncStructure();
}

void PhysicsWorld::Impl::ApplyRequests() {
    for (BodyRecord* b : BodyOrder) {
        if (!b->InWorld) continue;
        btRigidBody& body = *b->Body;
        if (b->IsDynamic()) {
            bool wake = false;
            if (b->HasVelocity) {
                body.setLinearVelocity(ToBt(b->Velocity) * body.getLinearFactor());
                wake = true;
            }
            if (b->HasAngularVelocity) {
                body.setAngularVelocity(ToBt(b->AngularVelocity) * body.getAngularFactor());
                wake = true;
            }
            if (b->Force != Vector3(0)) {
                body.applyCentralForce(ToBt(b->Force));
                wake = true;
            }
            if (b->Torque != Vector3(0)) {
                body.applyTorque(ToBt(b->Torque));
                wake = true;
            }
            if (b->Impulse != Vector3(0)) {
                body.applyCentralImpulse(ToBt(b->Impulse));
                wake = true;
            }
            if (b->AngularImpulse != Vector3(0)) {
                body.applyTorqueImpulse(ToBt(b->AngularImpulse));
                wake = true;
            }
            if (wake) body.activate(true);
        }
        if (b->HasMovePosition || b->HasMoveRotation) {
            btTransform pose = body.getWorldTransform();
            if (b->HasMovePosition) pose.setOrigin(ToBt(b->MovePosition));
            if (b->HasMoveRotation) pose.setRotation(ToBt(b->MoveRotation));
            body.setWorldTransform(pose);
            if (b->IsDynamic()) {
                // Placed, keeping its velocity: gravity goes on acting, so it stays on the
                // ground it stands on and falls past an edge.
                body.setInterpolationWorldTransform(pose);
                body.activate(true);
            } else {
                // Bullet derives the kinematic velocity from the move, so it pushes.
                b->Moved = true;
            }
        }
        b->HasVelocity = b->HasAngularVelocity = false;
        b->HasMovePosition = b->HasMoveRotation = false;
        b->Force = b->Torque = b->Impulse = b->AngularImpulse = Vector3(0);
        b->WasActive = body.isActive();
    }
}

// [SECTION] Step and write-back

void PhysicsWorld::OnFixedStep() {
    Impl& w = *_impl;
    w.SyncStructure();
    w.SyncPoses();
    w.ApplyRequests();
    w.Dispatcher.Hits.clear();
    w.World.stepSimulation(Time::kFixedDeltaTime, 0, Time::kFixedDeltaTime);
    ++w.StepCount;
    w.WriteBack();
    w.Gather();
    w.Dispatch();
}

void PhysicsWorld::SyncTransforms() {
    _impl->SyncStructure();
    _impl->SyncPoses();
}

void PhysicsWorld::Impl::WriteBack() {
    // Parents first, so that a child body's world pose is the simulated one after its
    // parent has moved it.
    std::vector<BodyRecord*>& written = Written;
    written.clear();
    for (BodyRecord* b : BodyOrder) {
        if (!b->InWorld) continue;
        const btRigidBody& body = *b->Body;
        const bool write = b->IsDynamic() ? (b->WasActive || body.isActive()) : b->Moved;
        b->Moved = false;
        if (!write) continue;
        const btTransform& pose = body.getWorldTransform();
        b->Tr->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        written.push_back(b);
    }
    // Moving the transforms is not a move by code: their bodies and parts stay as simulated.
    for (BodyRecord* b : written) {
        b->Version = b->Tr->GetVersion();
        for (ColliderRecord* m : b->Members)
            m->Version = m->Tr->GetVersion();
    }
}

// [SECTION] Events: gathering

void PhysicsWorld::Impl::Gather() {
    Events.clear();
    Contacts.clear();
    const std::uint64_t step = StepCount;

    // Records a touching pair; false when the pair was already seen in this step.
    auto touch = [&](ColliderRecord* r0, ColliderRecord* r1, bool trigger, bool& swapped) {
        swapped = r0->Id > r1->Id;
        ColliderRecord* a = swapped ? r1 : r0;
        ColliderRecord* b = swapped ? r0 : r1;
        const PairKey key{a->Id, b->Id, trigger};
        auto [it, inserted] = Pairs.try_emplace(key);
        PairState& state = it->second;
        if (!inserted && state.Step == step) return false;  // one pair, several pieces of it
        state.A = PartyOf(*a);
        state.B = PartyOf(*b);
        state.Step = step;
        PendingEvent e;
        e.Kind = inserted ? EventKind::Enter : EventKind::Stay;
        e.Key = key;
        e.A = state.A;
        e.B = state.B;
        Events.push_back(e);
        return true;
    };

    for (const auto& [r0, r1] : Dispatcher.Hits) {
        if (!r0->Owner || !r1->Owner || r0 == r1 || !(r0->Body || r1->Body)) continue;
        bool swapped = false;
        touch(r0, r1, true, swapped);
    }
    Dispatcher.Hits.clear();

    for (int i = 0, n = Dispatcher.getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* m = Dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        ColliderRecord* r0 = ColliderOf(m->getBody0(), first.m_index0);
        ColliderRecord* r1 = ColliderOf(m->getBody1(), first.m_index1);
        if (!r0 || !r1 || !r0->Owner || !r1->Owner || r0 == r1) continue;
        if (!((r0->Body && r0->Body->IsDynamic()) || (r1->Body && r1->Body->IsDynamic()))) continue;
        bool touching = false;
        for (int p = 0; p < points && !touching; ++p)
            touching = m->getContactPoint(p).getDistance() <= kSolidTouchDistance;
        if (!touching) continue;
        bool swapped = false;
        if (!touch(r0, r1, false, swapped)) continue;
        PendingEvent& e = Events.back();
        e.ContactBegin = std::uint32_t(Contacts.size());
        // Bullet's normal points from body 1 toward body 0; events keep it toward A.
        const float sign = swapped ? -1.0f : 1.0f;
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() > kSolidTouchDistance) continue;
            ContactPoint c;
            c.Point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            c.Normal = FromBt(pt.m_normalWorldOnB) * sign;
            c.Separation = pt.getDistance();
            Contacts.push_back(c);
        }
        e.ContactCount = std::uint32_t(Contacts.size()) - e.ContactBegin;
    }

    for (auto it = Pairs.begin(); it != Pairs.end();) {
        if (it->second.Step == step) {
            ++it;
            continue;
        }
        if (it->second.EnterDelivered) {
            PendingEvent e;
            e.Kind = EventKind::Exit;
            e.Key = it->first;
            e.A = it->second.A;
            e.B = it->second.B;
            Events.push_back(e);
        }
        it = Pairs.erase(it);
    }
}

// [SECTION] Events: delivery

void PhysicsWorld::Impl::Dispatch() {
    Dispatching = true;
    for (DispatchIndex = 0; DispatchIndex < Events.size(); ++DispatchIndex) {
        PendingEvent& slot = Events[DispatchIndex];
        if (slot.Done) continue;
        slot.Done = true;
        const PendingEvent e = slot;
        if (e.Kind != EventKind::Exit) {
            auto it = Pairs.find(e.Key);
            if (it == Pairs.end()) continue;  // a party left during this dispatch
            it->second.EnterDelivered = true;
        }
        Deliver(e.Kind, e.Key, e.A, e.B, Contacts.data() + e.ContactBegin, e.ContactCount);
    }
    Dispatching = false;
    Events.clear();
    Contacts.clear();
}

void PhysicsWorld::Impl::Leave(const ColliderRecord& r) {
    struct Exit {
        PairKey Key;
        Party A, B;
    };
    ++LeaveCount;
    std::vector<Exit> exits;
    if (Dispatching)
        for (std::size_t i = DispatchIndex + 1; i < Events.size(); ++i) {
            PendingEvent& e = Events[i];
            if (e.Done || (e.A.Collider != r.Handle && e.B.Collider != r.Handle)) continue;
            e.Done = true;
            if (e.Kind == EventKind::Exit) exits.push_back({e.Key, e.A, e.B});
        }
    for (auto it = Pairs.begin(); it != Pairs.end();) {
        const PairState& s = it->second;
        if (s.A.Collider != r.Handle && s.B.Collider != r.Handle) {
            ++it;
            continue;
        }
        if (s.EnterDelivered) exits.push_back({it->first, s.A, s.B});
        it = Pairs.erase(it);
    }
    for (const Exit& x : exits)
        Deliver(EventKind::Exit, x.Key, x.A, x.B, nullptr, 0);
}

void PhysicsWorld::Impl::Deliver(EventKind kind, const PairKey& key, const Party& a, const Party& b,
                                 const ContactPoint* contacts, std::size_t contactCount) {
    const std::uint64_t leaves = LeaveCount;
    DeliverTo(kind, key, a, b, contacts, contactCount, 1.0f, leaves);
    DeliverTo(kind, key, b, a, contacts, contactCount, -1.0f, leaves);
}

namespace {

void AppendComponents(const GameObject& go, std::vector<ObjectHandle>& out) {
    // [0] is the Transform, which handles no events.
    for (std::size_t i = 1; i < go.GetComponentCount(); ++i)
        out.push_back(go.GetComponentAt(i).GetHandle());
}

}  // namespace

void PhysicsWorld::Impl::DeliverTo(EventKind kind, const PairKey& key, const Party& self,
                                   const Party& other, const ContactPoint* contacts,
                                   std::size_t contactCount, float normalSign,
                                   std::uint64_t leaves) {
    const bool trigger = key.Trigger;
    Collider* selfCollider = Resolve<Collider>(self.Collider);
    if (!selfCollider || !Resolve<Collider>(other.Collider)) return;

    // Handlers may deliver further events (exits of what they destroy): one buffer per depth.
    if (ReceiverBuffers.size() <= std::size_t(DeliveryDepth)) ReceiverBuffers.emplace_back();
    std::vector<ObjectHandle>& receivers = ReceiverBuffers[std::size_t(DeliveryDepth)];
    receivers.clear();
    const GameObject& own = selfCollider->GetGameObject();
    AppendComponents(own, receivers);
    if (auto* body = Resolve<Rigidbody>(self.Body); body && &body->GetGameObject() != &own)
        AppendComponents(body->GetGameObject(), receivers);

    Collision collision;
    if (!trigger) {
        collision._contacts.resize(contactCount);
        for (std::size_t i = 0; i < contactCount; ++i) {
            collision._contacts[i] = contacts[i];
            collision._contacts[i].Normal *= normalSign;
        }
    }
    ++DeliveryDepth;
    for (std::size_t i = 0; i < receivers.size(); ++i) {
        Component* c = Resolve<Component>(receivers[i]);
        // An object on its way out (deactivated or destroyed) hears nothing, even from
        // components whose OnDisable has not run yet.
        if (!c || !c->IsActiveAndEnabled() || !c->GetGameObject().IsActiveInHierarchy()) continue;
        // Earlier handlers may have destroyed either collider.
        Collider* otherCollider = Resolve<Collider>(other.Collider);
        selfCollider = Resolve<Collider>(self.Collider);
        if (!otherCollider || !selfCollider) break;
        // Or ended the pair, delivering its exit: no enter or stay may follow that.
        if (kind != EventKind::Exit && leaves != LeaveCount && !Pairs.contains(key)) break;
        if (trigger) {
            switch (kind) {
                case EventKind::Enter:
                    GuardedCall(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*otherCollider); });
                    break;
                case EventKind::Stay:
                    GuardedCall(*c, "OnTriggerStay", [&] { c->OnTriggerStay(*otherCollider); });
                    break;
                case EventKind::Exit:
                    GuardedCall(*c, "OnTriggerExit", [&] { c->OnTriggerExit(*otherCollider); });
                    break;
            }
            continue;
        }
        collision._self = selfCollider;
        collision._other = otherCollider;
        collision._otherBody = Resolve<Rigidbody>(other.Body);
        switch (kind) {
            case EventKind::Enter:
                GuardedCall(*c, "OnCollisionEnter", [&] { c->OnCollisionEnter(collision); });
                break;
            case EventKind::Stay:
                GuardedCall(*c, "OnCollisionStay", [&] { c->OnCollisionStay(collision); });
                break;
            case EventKind::Exit:
                GuardedCall(*c, "OnCollisionExit", [&] { c->OnCollisionExit(collision); });
                break;
        }
    }
    --DeliveryDepth;
}

// [SECTION] Queries

namespace {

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
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* rec = ColliderOf(r.m_collisionObject, child);
        if (!rec || !rec->Owner || rec->Trigger) return m_closestHitFraction;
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
    if (!Finite(origin) || !Finite(direction) || glm::length(direction) < 1e-12f) {
        Log::Error("Raycast: the origin and direction must be finite and the direction non-zero");
        return false;
    }
    if (std::isnan(maxDistance) || maxDistance < 0) {
        Log::Error("Raycast: maxDistance must be zero or more (got {})", maxDistance);
        return false;
    }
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
    if (normal.dot(to - from) > 0) normal = -normal;
    hit.Point = FromBt(from.lerp(to, ray.m_closestHitFraction));
    hit.Normal = FromBt(normal);
    hit.Distance = ray.m_closestHitFraction * length;
    hit.HitCollider = ray.Hit->Owner;
    return true;
}

}  // namespace Engine

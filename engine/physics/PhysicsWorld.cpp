// PhysicsWorld's public face: its lifetime, gravity, and the registration of colliders, bodies
// and joints. The step's parts live beside it: PhysicsWorldSync.cpp (structure and poses),
// PhysicsWorldStep.cpp (requests, stepping, write-back), PhysicsWorldEvents.cpp (gathering and
// delivery of contact and trigger events) and PhysicsWorldQueries.cpp (ray casts).
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "engine/core/Log.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace Engine {

using namespace PhysicsDetail;

PhysicsWorld::Impl::Impl() {
    // Nodes for the pairs a level has touching at once, made now rather than mid-run; the
    // keys are placeholders (ids start at 1 and stay far below these).
    constexpr std::uint64_t kWarmPairs = 128;
    Events.reserve(2 * kWarmPairs);
    Contacts.reserve(4 * kWarmPairs);
    FreePairs.reserve(2 * kWarmPairs);
    Pairs.reserve(kWarmPairs);
    for (std::uint64_t i = 0; i < kWarmPairs; ++i)
        Pairs.try_emplace(PhysicsDetail::PairKey{~i, ~i, false});
    while (!Pairs.empty())
        FreePairs.push_back(Pairs.extract(Pairs.begin()));
    World.setGravity(btVector3(0, -9.81f, 0));
    World.setForceUpdateAllAabbs(false);
    World.getPairCache()->setOverlapFilterCallback(&Filter);
    Dispatcher.setNearCallback(&NearCallback);
    gCompoundChildShapePairCallback = &ChildShapesMayCollide;
    gCompoundCompoundChildShapePairCallback = &ChildShapesMayCollide;
    gContactAddedCallback = &CombineMaterials;
    SettingsVersion = ProjectSettings::Get().GetVersion();
}

PhysicsWorld::Impl::~Impl() {
    for (auto& j : Joints)
        if (j->Constraint) World.removeConstraint(j->Constraint.get());
    for (auto& b : Bodies)
        if (b->InWorld) World.removeRigidBody(b->Body.get());
    for (auto& c : Colliders)
        if (c->InWorld) World.removeCollisionObject(c->Object.get());
}

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {}

void PhysicsWorld::ReserveMemory() {
    BulletMemory::Warm();
}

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
    if (!Math::IsFinite(gravity)) {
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

std::size_t PhysicsWorld::GetCollisionObjectCount() const {
    return static_cast<std::size_t>(_impl->World.getNumCollisionObjects());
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
    record->Id = ++_impl->JoinCount;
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
    record->Id = ++_impl->JoinCount;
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

}  // namespace Engine

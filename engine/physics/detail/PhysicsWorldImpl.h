// The state of a PhysicsWorld shared by the files that each do one part of its step: the Bullet
// world and its callbacks, the records of colliders, bodies and joints, and the touching pairs
// with the events queued for them. Only the physics sources include this header.
#pragma once

#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/ProjectSettings.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletCallbacks.h"
#include "engine/physics/detail/BulletMemory.h"
#include "engine/physics/detail/PhysicsRecords.h"

namespace Engine {

namespace PhysicsDetail {

constexpr float kWakeMargin = 0.05f;

enum class EventKind : std::uint8_t { Enter, Stay, Exit };

struct Party {
    ObjectHandle Collider;
    ObjectHandle Body;
};

inline Party PartyOf(const ColliderRecord& r) {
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
    /// Which sides have been told of the enter: only they hear the exit.
    bool EnteredA = false, EnteredB = false;
    std::uint64_t Step = 0;
};

struct PendingEvent {
    EventKind Kind = EventKind::Enter;
    bool Done = false;
    PairKey Key;
    Party A, B;
    /// For an exit: the sides that heard the enter.
    bool ToA = true, ToB = true;
    // Contacts of a collision, normals pointing toward A.
    std::uint32_t ContactBegin = 0, ContactCount = 0;
};

}  // namespace PhysicsDetail

namespace PhysicsDetail {
/// First member of a world: Bullet's allocations go to the pools before any Bullet object of
/// the world is made, and the pools are topped up for the level to come.
struct BulletMemoryReady {
    BulletMemoryReady() {
        BulletMemory::Install();
        BulletMemory::Warm();
    }
};
}  // namespace PhysicsDetail

struct PhysicsWorld::Impl {
    PhysicsDetail::BulletMemoryReady Memory;
    PhysicsDetail::PairFilter Filter;
    btDefaultCollisionConfiguration Config;
    PhysicsDetail::TriggerDispatcher Dispatcher{&Config};
    btDbvtBroadphase Broadphase;
    btSequentialImpulseConstraintSolver Solver;
    btDiscreteDynamicsWorld World{&Dispatcher, &Broadphase, &Solver, &Config};

    std::vector<std::unique_ptr<PhysicsDetail::ColliderRecord>> Colliders;
    std::vector<std::unique_ptr<PhysicsDetail::BodyRecord>> Bodies;
    std::vector<std::unique_ptr<PhysicsDetail::JointRecord>> Joints;
    /// Shapes replaced while an old compound may still name them; freed once bodies are rebuilt.
    std::vector<std::unique_ptr<btCollisionShape>> RetiredShapes;
    std::vector<PhysicsDetail::ColliderRecord*> DirtyColliders;
    std::vector<PhysicsDetail::BodyRecord*> DirtyBodies;
    /// Bodies parents first, for the write-back.
    std::vector<PhysicsDetail::BodyRecord*> BodyOrder;
    std::vector<PhysicsDetail::BodyRecord*> Written;
    bool OrderDirty = false;
    bool HasGarbage = false;
    std::uint64_t SettingsVersion = 0;
    std::uint64_t StepCount = 0;
    /// Numbers colliders and bodies in the order they join: pair keys, the order of a pair's
    /// sides and the write-back order never depend on what ran earlier in the process.
    std::uint64_t JoinCount = 0;

    using PairMap = std::unordered_map<PhysicsDetail::PairKey, PhysicsDetail::PairState,
                                       PhysicsDetail::PairKeyHash>;
    PairMap Pairs;
    // Nodes of ended pairs, reused by new ones: a contact that begins allocates nothing once
    // as many pairs have been seen at a time.
    std::vector<PairMap::node_type> FreePairs;
    /// The pair of `key`, made (from a kept node if there is one) when new.
    std::pair<PairMap::iterator, bool> FindOrAddPair(const PhysicsDetail::PairKey& key) {
        if (auto it = Pairs.find(key); it != Pairs.end()) return {it, false};
        if (FreePairs.empty()) return Pairs.try_emplace(key);
        PairMap::node_type node = std::move(FreePairs.back());
        FreePairs.pop_back();
        node.key() = key;
        node.mapped() = PhysicsDetail::PairState{};
        return {Pairs.insert(std::move(node)).position, true};
    }
    /// Ends the pair at `it`, keeping its node; returns the next pair.
    PairMap::iterator ErasePair(PairMap::iterator it) {
        auto next = std::next(it);
        FreePairs.push_back(Pairs.extract(it));
        return next;
    }
    std::vector<PhysicsDetail::PendingEvent> Events;
    std::vector<ContactPoint> Contacts;
    bool Dispatching = false;
    std::size_t DispatchIndex = 0;
    int DeliveryDepth = 0;
    /// Counts colliders leaving, so a delivery can tell cheaply whether its pair may be gone.
    std::uint64_t LeaveCount = 0;
    // One per nesting depth of deliveries; a deque keeps outer ones in place as it grows.
    std::deque<std::vector<ObjectHandle>> ReceiverBuffers;
    // The collision handed to handlers, one per depth too: its contact list keeps its storage,
    // so a contact event allocates nothing.
    std::deque<Collision> CollisionBuffers;

    Impl();
    ~Impl();

    void MarkDirty(PhysicsDetail::ColliderRecord* r) {
        if (r->Dirty) return;
        r->Dirty = true;
        DirtyColliders.push_back(r);
    }
    void MarkDirty(PhysicsDetail::BodyRecord* b) {
        if (b->Dirty) return;
        b->Dirty = true;
        DirtyBodies.push_back(b);
    }

    void WakeAround(const btCollisionObject* object) {
        btVector3 lo, hi;
        object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
        const btVector3 margin(PhysicsDetail::kWakeMargin, PhysicsDetail::kWakeMargin,
                               PhysicsDetail::kWakeMargin);
        PhysicsDetail::WakeBodies wake;
        Broadphase.aabbTest(lo - margin, hi + margin, wake);
    }

    // Sync
    void SyncStructure();
    void SyncPoses();
    void PlaceCollider(PhysicsDetail::ColliderRecord* r);
    void Detach(PhysicsDetail::ColliderRecord* r);
    void BuildShape(PhysicsDetail::ColliderRecord* r, const ColliderShape& shape);
    void BuildStandalone(PhysicsDetail::ColliderRecord* r, const ColliderShape& shape);
    void RebuildBody(PhysicsDetail::BodyRecord* b);
    void ConfigureBody(PhysicsDetail::BodyRecord* b);
    void RemoveJointsOf(PhysicsDetail::BodyRecord* b);
    void BuildJoint(PhysicsDetail::JointRecord* j);
    void RefreshFilters();
    void CollectGarbage();
    PhysicsDetail::BodyRecord* FindBody(const Collider& c) const;
    // Step
    void ApplyRequests();
    void WriteBack();
    // Events
    void Gather();
    void Dispatch();
    void Leave(const PhysicsDetail::ColliderRecord& r);
    void Deliver(PhysicsDetail::EventKind kind, const PhysicsDetail::PairKey& key,
                 const PhysicsDetail::Party& a, const PhysicsDetail::Party& b,
                 const ContactPoint* contacts, std::size_t contactCount, bool toA = true,
                 bool toB = true);
    void DeliverTo(PhysicsDetail::EventKind kind, const PhysicsDetail::PairKey& key,
                   const PhysicsDetail::Party& self, const PhysicsDetail::Party& other,
                   const ContactPoint* contacts, std::size_t contactCount, float normalSign,
                   std::uint64_t leaves);
};

}  // namespace Engine

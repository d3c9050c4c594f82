// Contact and trigger events: the touching pairs of a step compared with the previous step's,
// the enter, stay and exit events queued from them, and their delivery to the components of
// both sides, including the exits sent at once when a collider leaves the world.
#include "engine/core/GuardedCall.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace Engine {

using namespace PhysicsDetail;

namespace {

// Solid manifolds also keep "near" points a little apart; they count as touching within this.
constexpr float kSolidTouchDistance = 0.01f;

template <typename T>
T* Resolve(ObjectHandle handle) {
    return static_cast<T*>(ObjectRegistry::Resolve(handle));
}

void AppendComponents(const GameObject& go, std::vector<ObjectHandle>& out) {
    // [0] is the Transform, which handles no events.
    for (std::size_t i = 1; i < go.GetComponentCount(); ++i)
        out.push_back(go.GetComponentAt(i).GetHandle());
}

}  // namespace

// [SECTION] Gathering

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
        auto [it, inserted] = FindOrAddPair(key);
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
        if (it->second.EnteredA || it->second.EnteredB) {
            PendingEvent e;
            e.Kind = EventKind::Exit;
            e.Key = it->first;
            e.A = it->second.A;
            e.B = it->second.B;
            e.ToA = it->second.EnteredA;
            e.ToB = it->second.EnteredB;
            Events.push_back(e);
        }
        it = ErasePair(it);
    }
}

// [SECTION] Delivery

void PhysicsWorld::Impl::Dispatch() {
    Dispatching = true;
    for (DispatchIndex = 0; DispatchIndex < Events.size(); ++DispatchIndex) {
        PendingEvent& slot = Events[DispatchIndex];
        if (slot.Done) continue;
        slot.Done = true;
        const PendingEvent e = slot;
        if (e.Kind != EventKind::Exit && !Pairs.contains(e.Key))
            continue;  // a party left during this dispatch
        Deliver(e.Kind, e.Key, e.A, e.B, Contacts.data() + e.ContactBegin, e.ContactCount, e.ToA,
                e.ToB);
    }
    Dispatching = false;
    Events.clear();
    Contacts.clear();
}

void PhysicsWorld::Impl::Leave(const ColliderRecord& r) {
    struct Exit {
        PairKey Key;
        Party A, B;
        bool ToA, ToB;
    };
    ++LeaveCount;
    std::vector<Exit> exits;
    if (Dispatching)
        for (std::size_t i = DispatchIndex + 1; i < Events.size(); ++i) {
            PendingEvent& e = Events[i];
            if (e.Done || (e.A.Collider != r.Handle && e.B.Collider != r.Handle)) continue;
            e.Done = true;
            if (e.Kind == EventKind::Exit) exits.push_back({e.Key, e.A, e.B, e.ToA, e.ToB});
        }
    for (auto it = Pairs.begin(); it != Pairs.end();) {
        const PairState& s = it->second;
        if (s.A.Collider != r.Handle && s.B.Collider != r.Handle) {
            ++it;
            continue;
        }
        if (s.EnteredA || s.EnteredB)
            exits.push_back({it->first, s.A, s.B, s.EnteredA, s.EnteredB});
        it = ErasePair(it);
    }
    for (const Exit& x : exits)
        Deliver(EventKind::Exit, x.Key, x.A, x.B, nullptr, 0, x.ToA, x.ToB);
}

void PhysicsWorld::Impl::Deliver(EventKind kind, const PairKey& key, const Party& a, const Party& b,
                                 const ContactPoint* contacts, std::size_t contactCount, bool toA,
                                 bool toB) {
    const std::uint64_t leaves = LeaveCount;
    if (kind == EventKind::Exit) {
        if (toA) DeliverTo(kind, key, a, b, contacts, contactCount, 1.0f, leaves);
        if (toB) DeliverTo(kind, key, b, a, contacts, contactCount, -1.0f, leaves);
        return;
    }
    // A side counts as told before its handlers run: what they do may end the pair, and its
    // exit then goes to this side but not to one that has not heard the enter yet.
    for (const bool sideA : {true, false}) {
        auto it = Pairs.find(key);
        if (it == Pairs.end()) return;  // ended by the first side's handlers
        (sideA ? it->second.EnteredA : it->second.EnteredB) = true;
        if (sideA)
            DeliverTo(kind, key, a, b, contacts, contactCount, 1.0f, leaves);
        else
            DeliverTo(kind, key, b, a, contacts, contactCount, -1.0f, leaves);
    }
}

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

    if (CollisionBuffers.size() <= std::size_t(DeliveryDepth)) CollisionBuffers.emplace_back();
    Collision& collision = CollisionBuffers[std::size_t(DeliveryDepth)];
    collision._contacts.clear();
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

}  // namespace Engine

// One fixed step: sync, the velocities, forces and moves asked for since the last step, the
// simulation itself, and the write-back of simulated poses to the transforms.
#include "engine/core/FrameStats.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace Engine {

using namespace PhysicsDetail;

void PhysicsWorld::OnFixedStep() {
    Impl& w = *_impl;
    const double begin = FrameStats::ThreadCpuSeconds();
    w.SyncStructure();
    w.SyncPoses();
    w.ApplyRequests();
    w.Dispatcher.Hits.clear();
    w.World.stepSimulation(Time::kFixedDeltaTime, 0, Time::kFixedDeltaTime);
    ++w.StepCount;
    w.WriteBack();
    w.Gather();
    FrameStats& stats = FrameStats::Get();
    stats.AddPhysics(FrameStats::ThreadCpuSeconds() - begin);
    int active = 0;
    for (const auto& b : w.Bodies)
        if (b->InWorld && !b->Body->isStaticOrKinematicObject() && b->Body->isActive()) ++active;
    stats.SetActiveBodies(active);
    // Delivery runs the game's handlers: theirs, not the physics step's.
    w.Dispatch();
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

}  // namespace Engine

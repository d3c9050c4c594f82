/*
 * Holds a body's settings and turns calls from game code into requests for the physics world.
 * Setters that affect the simulation store the value and notify the world, which reconfigures the
 * Bullet body at a later sync. Velocities, forces and moves are checked for finite input, then
 * collected in the shared body record until the next fixed step applies and clears them. Getters
 * prefer a pending velocity, then the Bullet body, and fall back to zero or the transform. Without
 * a record, requests are dropped, so they have an effect only while the body is registered.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/StepInterpolation.h"
#include "engine/physics/detail/PhysicsRecords.h"

namespace Engine {

namespace {

// Both single flags and their combinations are accepted; the whole table is also printed when a
// name is unknown.
constexpr std::pair<RigidbodyConstraints, std::string_view> kConstraintNames[] = {
    {RigidbodyConstraints::None, "None"},
    {RigidbodyConstraints::FreezePositionX, "FreezePositionX"},
    {RigidbodyConstraints::FreezePositionY, "FreezePositionY"},
    {RigidbodyConstraints::FreezePositionZ, "FreezePositionZ"},
    {RigidbodyConstraints::FreezeRotationX, "FreezeRotationX"},
    {RigidbodyConstraints::FreezeRotationY, "FreezeRotationY"},
    {RigidbodyConstraints::FreezeRotationZ, "FreezeRotationZ"},
    {RigidbodyConstraints::FreezePosition, "FreezePosition"},
    {RigidbodyConstraints::FreezeRotation, "FreezeRotation"},
    {RigidbodyConstraints::FreezeAll, "FreezeAll"},
};

}  // namespace

// Constraints are written as one flag name or a list of them: ["FreezeRotationX", ...].
template <>
struct FieldCodec<RigidbodyConstraints> {
    static std::string Kind() { return "constraint name or list of names"; }
    // Adds its flag to what out already holds, so the caller must clear out first. On failure out
    // is left untouched.
    static bool ReadOne(const nlohmann::json& j, RigidbodyConstraints& out, ReadContext& ctx) {
        if (!j.is_string()) {
            ctx.Error("expected a constraint name, got " + Detail::JsonKind(j));
            return false;
        }
        const std::string name = j.get<std::string>();
        for (const auto& [value, n] : kConstraintNames)
            if (n == name) {
                out = out | value;
                return true;
            }
        std::string names;
        for (const auto& [value, n] : kConstraintNames)
            names += (names.empty() ? "" : ", ") + std::string(n);
        ctx.Error("unknown constraint \"" + name + "\" (expected one of " + names + ")");
        return false;
    }
    static bool Read(const nlohmann::json& j, RigidbodyConstraints& out, ReadContext& ctx) {
        // Clearing first makes the data replace earlier flags instead of adding to them; an empty
        // list therefore means no constraints.
        out = RigidbodyConstraints::None;
        if (!j.is_array()) return ReadOne(j, out, ctx);
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            ReadContext::Scope s(ctx, i);
            // ReadOne stands before the && so that entries after a bad one are still read and
            // their errors reported as well.
            ok = ReadOne(j[i], out, ctx) && ok;
        }
        return ok;
    }
};

// The fields are bound to the members directly, not to the setters, so values loaded this way
// bypass the setters' checks.
void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
    t.Field("Mass", &Rigidbody::_mass)
        .Field("UseGravity", &Rigidbody::_useGravity)
        .Field("IsKinematic", &Rigidbody::_isKinematic)
        .Field("Constraints", &Rigidbody::_constraints)
        .Field("Drag", &Rigidbody::_drag)
        .Field("AngularDrag", &Rigidbody::_angularDrag)
        .Field("Interpolate", &Rigidbody::_interpolate);
}

void Rigidbody::OnEnable() {
    // Written as a negation so that NaN fails too. It runs before AddBody so the world starts with
    // a usable mass.
    if (!(_mass > 0) || !std::isfinite(_mass)) {
        Log::Error("{}: mass {} must be positive; 1 is used", Describe(), _mass);
        _mass = 1;
    }
    PhysicsWorld::Of(GetScene()).AddBody(*this);
    if (_interpolate) StepInterpolation::Of(GetScene()).Track(GetTransform());
}

void Rigidbody::OnDisable() {
    if (_world) _world->RemoveBody(*this);
    if (StepInterpolation* s = GetScene().GetSystem<StepInterpolation>())
        s->Untrack(GetTransform());
}

// The simulation does not depend on this, so no ConfigChanged. While disabled only the flag is
// stored, and OnEnable starts the tracking.
void Rigidbody::SetInterpolate(bool interpolate) {
    if (interpolate == _interpolate) return;
    _interpolate = interpolate;
    if (!IsActiveAndEnabled()) return;
    if (interpolate)
        StepInterpolation::Of(GetScene()).Track(GetTransform());
    else if (StepInterpolation* s = GetScene().GetSystem<StepInterpolation>())
        s->Untrack(GetTransform());
}

// Poses are written back parents first, so a change in the hierarchy concerns the world's body
// order.
void Rigidbody::OnTransformParentChanged() {
    if (_world) _world->BodyParentChanged(*this);
}

// With no world there is nobody to tell; the stored settings are read when the body is next
// configured.
void Rigidbody::ConfigChanged() {
    if (_world) _world->BodyChanged(*this);
}

void Rigidbody::SetMass(float mass) {
    if (!(mass > 0) || !std::isfinite(mass)) {
        Log::Error("{}: mass {} must be positive and finite", Describe(), mass);
        return;
    }
    // An unchanged value returns early, sparing the body a needless reconfiguration.
    if (mass == _mass) return;
    _mass = mass;
    ConfigChanged();
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (useGravity == _useGravity) return;
    _useGravity = useGravity;
    ConfigChanged();
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
    if (isKinematic == _isKinematic) return;
    _isKinematic = isKinematic;
    ConfigChanged();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    if (constraints == _constraints) return;
    // Bits outside the six axis flags are dropped.
    _constraints = constraints & RigidbodyConstraints::FreezeAll;
    ConfigChanged();
}

void Rigidbody::SetDrag(float drag) {
    // Zero is allowed and means no damping; negative values, NaN and infinity are refused and the
    // old drag stays.
    if (!(drag >= 0) || !std::isfinite(drag)) {
        Log::Error("{}: drag {} must be finite and not negative", Describe(), drag);
        return;
    }
    _drag = drag;
    ConfigChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!(drag >= 0) || !std::isfinite(drag)) {
        Log::Error("{}: angular drag {} must be finite and not negative", Describe(), drag);
        return;
    }
    _angularDrag = drag;
    ConfigChanged();
}

Vector3 Rigidbody::GetVelocity() const {
    if (!_record) return {0, 0, 0};
    // A velocity set since the last step is returned at once, though Bullet does not have it yet.
    // Pending forces and impulses do not show until the step has run.
    if (_record->HasVelocity) return _record->Velocity;
    if (_record->InWorld) return PhysicsDetail::FromBt(_record->Body->getLinearVelocity());
    return {0, 0, 0};
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    if (!Math::IsFinite(velocity)) {
        Log::Error("{}: velocity must be finite", Describe());
        return;
    }
    // A kinematic body takes its velocity from its moves, so setting one is ignored without an
    // error.
    if (!_record || _isKinematic) return;
    // The last call before the step wins. The step sets this velocity before applying impulses, so
    // an impulse added earlier still counts on top of it.
    _record->Velocity = velocity;
    _record->HasVelocity = true;
}

Vector3 Rigidbody::GetAngularVelocity() const {
    if (!_record) return {0, 0, 0};
    if (_record->HasAngularVelocity) return _record->AngularVelocity;
    if (_record->InWorld) return PhysicsDetail::FromBt(_record->Body->getAngularVelocity());
    return {0, 0, 0};
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
    if (!Math::IsFinite(velocity)) {
        Log::Error("{}: angular velocity must be finite", Describe());
        return;
    }
    if (!_record || _isKinematic) return;
    _record->AngularVelocity = velocity;
    _record->HasAngularVelocity = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!Math::IsFinite(force)) {
        Log::Error("{}: force must be finite", Describe());
        return;
    }
    if (!_record || _isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            _record->Force += force;
            break;
        // Scaled by the mass now, because Bullet divides by it later: an acceleration of 3 on a
        // mass of 2 adds a force of 6. Calls add up until the step.
        case ForceMode::Acceleration:
            _record->Force += force * _mass;
            break;
        case ForceMode::Impulse:
            _record->Impulse += force;
            break;
        // A change of 5 on a mass of 2 adds an impulse of 10, which Bullet turns back into 5.
        case ForceMode::VelocityChange:
            _record->Impulse += force * _mass;
            break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!Math::IsFinite(torque)) {
        Log::Error("{}: torque must be finite", Describe());
        return;
    }
    if (!_record || _isKinematic) return;
    // Acceleration and velocity-change modes ignore the inertia, as they ignore the mass for
    // forces: the body's inertia is not exposed, so they are applied as given.
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration:
            _record->Torque += torque;
            break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange:
            _record->AngularImpulse += torque;
            break;
    }
}

void Rigidbody::MovePosition(const Vector3& position) {
    if (!Math::IsFinite(position)) {
        Log::Error("{}: MovePosition needs a finite position", Describe());
        return;
    }
    // Kinematic bodies are accepted here, unlike for velocity and forces: the step makes them push
    // through the move, while a dynamic body is just placed.
    if (!_record) return;
    _record->MovePosition = position;
    _record->HasMovePosition = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    if (!std::isfinite(rotation.w) || !std::isfinite(rotation.x) || !std::isfinite(rotation.y) ||
        !std::isfinite(rotation.z) || glm::length(rotation) < 1e-6f) {
        Log::Error("{}: MoveRotation needs a finite non-zero rotation", Describe());
        return;
    }
    if (!_record) return;
    // The length was checked above, so this cannot divide by zero; Bullet's rotations have to be
    // unit quaternions.
    _record->MoveRotation = glm::normalize(rotation);
    _record->HasMoveRotation = true;
}

// WriteBack records the transform's version after writing a pose, so equal versions mean the
// Bullet body and the transform still agree.
bool Rigidbody::PoseIsSimulated() const {
    // A transform written by code since the last step is where the body starts the next one.
    return _record && _record->InWorld && GetTransform().GetVersion() == _record->Version;
}

Vector3 Rigidbody::GetPosition() const {
    // A pending MovePosition is not reflected: until the step applies it, the present position is
    // returned.
    if (PoseIsSimulated())
        return PhysicsDetail::FromBt(_record->Body->getWorldTransform().getOrigin());
    return GetTransform().GetPosition();
}

Quaternion Rigidbody::GetRotation() const {
    if (PoseIsSimulated())
        return PhysicsDetail::FromBt(_record->Body->getWorldTransform().getRotation());
    return GetTransform().GetRotation();
}

bool Rigidbody::IsSleeping() const {
    // False without a record or outside the world, and also for kinematic bodies once configured,
    // as they are kept from sleeping.
    return _record && _record->InWorld && _record->Body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    // Acts on the Bullet body at once instead of waiting for the step, so a body not yet in the
    // world is left alone; it starts awake when it joins.
    if (_record && _record->InWorld && !_isKinematic) _record->Body->activate(true);
}

}  // namespace Engine

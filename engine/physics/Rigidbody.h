// Rigidbody: puts an object under the physics simulation. A dynamic body moves under gravity,
// forces and contacts and writes its pose back to the transform after each fixed step; a
// kinematic body follows its transform (or MovePosition) and pushes dynamic bodies without
// being pushed. The body's shape is made of the solid colliders on its object and below it
// that have no nearer body of their own.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class PhysicsWorld;
template <typename T>
class TypeBuilder;
namespace PhysicsDetail {
struct BodyRecord;
}

enum class ForceMode {
    Force,          ///< newtons, over the fixed step
    Acceleration,   ///< metres per second squared, over the fixed step, mass ignored
    Impulse,        ///< newton seconds, at once
    VelocityChange  ///< metres per second, at once, mass ignored
};

/// Axes along or about which the simulation may not move a body (world axes).
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(std::uint32_t(a) | std::uint32_t(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(std::uint32_t(a) & std::uint32_t(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return RigidbodyConstraints(~std::uint32_t(a) & std::uint32_t(RigidbodyConstraints::FreezeAll));
}
/// Whether every flag of `flags` is set in `value`.
constexpr bool HasFlags(RigidbodyConstraints value, RigidbodyConstraints flags) {
    return (value & flags) == flags;
}

class Rigidbody final : public Component {
public:
    /// Kilograms; default 1. Values that are not positive and finite are refused with an error.
    float GetMass() const { return _mass; }
    void SetMass(float mass);
    bool GetUseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    bool IsKinematic() const { return _isKinematic; }
    /// Switches at run time both ways; a body turned dynamic starts at rest.
    void SetIsKinematic(bool isKinematic);
    RigidbodyConstraints GetConstraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints constraints);
    /// Linear damping per second (0: none); default 0.
    float GetDrag() const { return _drag; }
    void SetDrag(float drag);
    /// Angular damping per second; default 0.05.
    float GetAngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    /// Drawn at the blend of its last two step poses (StepInterpolation); default off.
    bool GetInterpolate() const { return _interpolate; }
    void SetInterpolate(bool interpolate);

    /// Metres per second, world space.
    Vector3 GetVelocity() const;
    /// Frozen position axes keep their zero; ignored by kinematic bodies.
    void SetVelocity(const Vector3& velocity);
    /// Radians per second about world axes.
    Vector3 GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3& velocity);

    /// Applied at the next fixed step through the centre (the object's origin).
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    /// Moves the body to a world position at the next fixed step. A kinematic body gets there
    /// with the velocity that takes (pushing what is in the way); a dynamic body is placed there
    /// and keeps its velocity, so gravity still acts on it.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    /// The simulated pose (the transform's until the body has joined the world, and once code
    /// has written the transform, which the next step starts from).
    Vector3 GetPosition() const;
    Quaternion GetRotation() const;
    /// True when the simulation has put the body to rest.
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

    static void Reflect(TypeBuilder<Rigidbody>& t);

private:
    friend class PhysicsWorld;
    void ConfigChanged();
    bool PoseIsSimulated() const;

    float _mass = 1;
    bool _useGravity = true;
    bool _isKinematic = false;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    float _drag = 0;
    float _angularDrag = 0.05f;
    bool _interpolate = false;

    PhysicsWorld* _world = nullptr;
    PhysicsDetail::BodyRecord* _record = nullptr;
};

}  // namespace Engine

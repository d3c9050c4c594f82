// CharacterJoint: holds a body to another (or to its place in the world) at an anchor point,
// letting it twist about an axis and swing within limits: the joint of a ragdoll's bones.
// It sits on an object with a Rigidbody; the limits are measured from the two bodies' relative
// pose when the joint first joins the simulation.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {

class PhysicsWorld;
class Rigidbody;
template <typename T>
class TypeBuilder;
namespace PhysicsDetail {
struct JointRecord;
}

class CharacterJoint final : public Component {
public:
    /// The body this one hangs from; null holds it to the world.
    Rigidbody* GetConnectedBody() const { return _connectedBody.Get(); }
    void SetConnectedBody(Rigidbody* body);
    /// In this object's local space.
    Vector3 GetAnchor() const { return _anchor; }
    void SetAnchor(const Vector3& anchor);
    /// Twist axis, local; default (1, 0, 0).
    Vector3 GetAxis() const { return _axis; }
    void SetAxis(const Vector3& axis);
    /// First swing axis, local; default (0, 1, 0). The second is perpendicular to both.
    Vector3 GetSwingAxis() const { return _swingAxis; }
    void SetSwingAxis(const Vector3& axis);
    /// Degrees; defaults -20 and 70.
    float GetLowTwistLimit() const { return _lowTwistLimit; }
    float GetHighTwistLimit() const { return _highTwistLimit; }
    void SetTwistLimits(float low, float high);
    /// Degrees either way about the swing axis (default 40) and the second axis (default 0).
    float GetSwing1Limit() const { return _swing1Limit; }
    float GetSwing2Limit() const { return _swing2Limit; }
    void SetSwingLimits(float swing1, float swing2);
    /// Whether the two bodies collide with each other; default false.
    bool GetEnableCollision() const { return _enableCollision; }
    void SetEnableCollision(bool enable);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<CharacterJoint>& t);

private:
    friend class PhysicsWorld;
    void Changed();

    Ref<Rigidbody> _connectedBody;
    Vector3 _anchor{0, 0, 0};
    Vector3 _axis{1, 0, 0};
    Vector3 _swingAxis{0, 1, 0};
    float _lowTwistLimit = -20;
    float _highTwistLimit = 70;
    float _swing1Limit = 40;
    float _swing2Limit = 0;
    bool _enableCollision = false;

    PhysicsWorld* _world = nullptr;
    PhysicsDetail::JointRecord* _record = nullptr;
};

}  // namespace Engine

/*
 * Keeps a joint's settings and reports them to the scene's PhysicsWorld. OnEnable adds the joint
 * to that world and OnDisable takes it out again. Each setter checks its input where a bad value
 * is possible, stores it and calls Changed, so a refused value leaves the old setting in force and
 * the world uninformed.
 */
#include "engine/physics/CharacterJoint.h"

#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

void CharacterJoint::Reflect(TypeBuilder<CharacterJoint>& t) {
    t.Field("ConnectedBody", &CharacterJoint::_connectedBody)
        .Field("Anchor", &CharacterJoint::_anchor)
        .Field("Axis", &CharacterJoint::_axis)
        .Field("SwingAxis", &CharacterJoint::_swingAxis)
        .Field("LowTwistLimit", &CharacterJoint::_lowTwistLimit)
        .Field("HighTwistLimit", &CharacterJoint::_highTwistLimit)
        .Field("Swing1Limit", &CharacterJoint::_swing1Limit)
        .Field("Swing2Limit", &CharacterJoint::_swing2Limit)
        .Field("EnableCollision", &CharacterJoint::_enableCollision);
}

void CharacterJoint::OnEnable() {
    // Limits loaded through Reflect have not passed SetTwistLimits, so their order is put right
    // before the world sees the joint: 50 and 10 become 10 and 50.
    if (_lowTwistLimit > _highTwistLimit) {
        Log::Error("{}: the low twist limit {} is above the high one {}; they are swapped",
                   Describe(), _lowTwistLimit, _highTwistLimit);
        std::swap(_lowTwistLimit, _highTwistLimit);
    }
    PhysicsWorld::Of(GetScene()).AddJoint(*this);
}

void CharacterJoint::OnDisable() {
    if (_world) _world->RemoveJoint(*this);
}

void CharacterJoint::Changed() {
    // With no world there is nobody to tell; the new value simply waits in its field.
    if (_world) _world->JointChanged(*this);
}

void CharacterJoint::SetConnectedBody(Rigidbody* body) {
    _connectedBody = body;
    Changed();
}

void CharacterJoint::SetAnchor(const Vector3& anchor) {
    if (!Math::IsFinite(anchor)) {
        Log::Error("{}: the anchor must be finite", Describe());
        return;
    }
    _anchor = anchor;
    Changed();
}

void CharacterJoint::SetAxis(const Vector3& axis) {
    // A vector this short gives no usable direction. An accepted axis is stored as given, not
    // normalised: (0, 2, 0) keeps its length of 2.
    if (!Math::IsFinite(axis) || glm::length(axis) < 1e-6f) {
        Log::Error("{}: the twist axis must be finite and non-zero", Describe());
        return;
    }
    _axis = axis;
    Changed();
}

void CharacterJoint::SetSwingAxis(const Vector3& axis) {
    if (!Math::IsFinite(axis) || glm::length(axis) < 1e-6f) {
        Log::Error("{}: the swing axis must be finite and non-zero", Describe());
        return;
    }
    _swingAxis = axis;
    Changed();
}

void CharacterJoint::SetTwistLimits(float low, float high) {
    // Both limits come in one call so the range can move freely. Going from -20..70 to 80..90 one
    // limit at a time could put low above high on the way.
    if (!std::isfinite(low) || !std::isfinite(high) || low > high) {
        Log::Error("{}: twist limits {}..{} must be finite with low <= high", Describe(), low,
                   high);
        return;
    }
    _lowTwistLimit = low;
    _highTwistLimit = high;
    Changed();
}

void CharacterJoint::SetSwingLimits(float swing1, float swing2) {
    // The negated comparisons refuse NaN and negatives; infinity passes them and needs the
    // isfinite tests.
    if (!(swing1 >= 0) || !(swing2 >= 0) || !std::isfinite(swing1) || !std::isfinite(swing2)) {
        Log::Error("{}: swing limits {} and {} must be finite and not negative", Describe(), swing1,
                   swing2);
        return;
    }
    _swing1Limit = swing1;
    _swing2Limit = swing2;
    Changed();
}

void CharacterJoint::SetEnableCollision(bool enable) {
    _enableCollision = enable;
    Changed();
}

}  // namespace Engine

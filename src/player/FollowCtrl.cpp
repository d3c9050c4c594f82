/*
 * Carries the holder in one of three ways each LateUpdate: position with local rotation, position
 * alone while the settle clock runs, or position with world rotation. SetTarget picks the way and
 * restarts the clock. Both ask BarbellDropped first, so a bar under physics is not pulled back to
 * the hand.
 */
#include "src/player/FollowCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

namespace Brawnlane {

using namespace Engine;

void FollowCtrl::Reflect(TypeBuilder<FollowCtrl>& t) {
    t.Field("Target", &FollowCtrl::_targetTrans).Field("BarbellDir", &FollowCtrl::_barbellDir);
}

void FollowCtrl::Awake() {
    _transform = &GetTransform();
}

Transform* FollowCtrl::Barbell() const {
    const Transform& self = GetTransform();
    return self.GetChildCount() > 0 ? self.GetChild(0) : nullptr;
}

// A missing, disabled or kinematic body counts as still carried.
bool FollowCtrl::BarbellDropped() const {
    const Transform* barbell = Barbell();
    const Rigidbody* body = barbell ? barbell->GetGameObject().GetComponent<Rigidbody>() : nullptr;
    return body && body->IsActiveAndEnabled() && !body->IsKinematic();
}

void FollowCtrl::SetTarget(Transform* targetTrans, bool localRotate) {
    _time = 0;
    _targetTrans = targetTrans;
    _localRotate = localRotate;
    // The target is already stored; a dropped bar skips only the unrotating and the jump.
    if (BarbellDropped()) return;
    if (localRotate)
        if (Transform* barbell = Barbell()) barbell->SetLocalEulerAngles({0, 0, 0});
    if (targetTrans) GetTransform().SetPosition(targetTrans->GetPosition());
}

void FollowCtrl::LateUpdate() {
    const Transform* target = _targetTrans.Get();
    if (!target || BarbellDropped()) return;
    Transform& self = GetTransform();
    if (_localRotate) {
        self.SetPosition(target->GetPosition());
        self.SetLocalRotation(target->GetLocalRotation());
    } else if (_time < kSettleTime) {
        // Stops growing at kSettleTime, so world rotation stays on until the next SetTarget.
        _time += Time::DeltaTime();
        self.SetPosition(target->GetPosition());
    } else {
        if (Transform* barbell = Barbell()) barbell->SetLocalEulerAngles(_barbellDir);
        self.SetPositionAndRotation(target->GetPosition(), target->GetRotation());
    }
}

}  // namespace Brawnlane

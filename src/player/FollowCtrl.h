// FollowCtrl: keeps the barbell on the runner's hands. On the barbell's holder (whose first
// child is the barbell) it moves the holder to the hand-prop bone every frame after the
// animators have posed it and, from 0.2 s after each new target on, also turns it with the
// bone, so a new animation does not jerk the bar round at its first frame.
//
// Once the barbell has a simulated body of its own (dropped at death) the follower leaves the
// holder and the barbell alone.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Brawnlane {

class FollowCtrl : public Engine::Component {
public:
    /// Seconds after SetTarget during which only the position follows.
    static constexpr float kSettleTime = 0.2f;

    void Awake() override;
    void LateUpdate() override;

    /// Follows targetTrans from now on (none stops); the holder jumps to its position at once.
    /// With localRotate the holder copies the bone's local rotation and the barbell is
    /// unrotated.
    void SetTarget(Engine::Transform* targetTrans, bool localRotate);
    /// Local Euler angles given to the barbell while following the bone's world rotation.
    void SetBarbellDir(const Engine::Vector3& barbellDir) { _barbellDir = barbellDir; }
    const Engine::Vector3& GetBarbellDir() const { return _barbellDir; }
    /// The bone followed; none: no following.
    Engine::Transform* GetTarget() const { return _targetTrans.Get(); }

    static void Reflect(Engine::TypeBuilder<FollowCtrl>& t);

private:
    Engine::Transform* Barbell() const;
    bool BarbellDropped() const;

    Engine::Ref<Engine::Transform> _targetTrans;
    Engine::Ref<Engine::Transform> _transform;
    float _time = 0;
    bool _localRotate = false;
    Engine::Vector3 _barbellDir{0, -90, 0};
};

}  // namespace Brawnlane

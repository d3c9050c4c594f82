#include "src/feedback/CameraManager.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "src/core/SceneInstance.h"

namespace Brawnlane {

using namespace Engine;

void CameraManager::Reflect(TypeBuilder<CameraManager>& t) {
    t.Field("Damping", &CameraManager::Damping)
        .Field("PlayerViewInfo", &CameraManager::PlayerViewInfo);
}

CameraManager* CameraManager::Instance() {
    return SceneInstance<CameraManager>::Get();
}

void CameraManager::Awake() {
    SceneInstance<CameraManager>::Set(this);
}

void CameraManager::OnDestroy() {
    SceneInstance<CameraManager>::Clear(this);
}

void CameraManager::FixedUpdate() {
    const Transform* target = TargetTrans.Get();
    if (!target) return;
    Transform& self = GetTransform();
    const Vector3 goal = target->GetPosition() + PlayerViewInfo.position;
    const float t = std::min(Damping * Time::DeltaTime(), 1.0f);
    // Forward at once, so a steady run keeps the same distance; sideways and up smoothly.
    Vector3 p = Math::Lerp(self.GetPosition(), goal, t);
    p.z = goal.z;
    self.SetPosition(p);
}

void CameraManager::ChangeCameraBGState(CameraBGState cameraBgState) {
    _cameraBgState = cameraBgState;
}

void CameraManager::ImmediateLookAt() {
    const Transform* target = TargetTrans.Get();
    if (!target) return;
    GetTransform().SetPositionAndRotation(target->GetPosition() + PlayerViewInfo.position,
                                          Math::Euler(PlayerViewInfo.rotate));
}

}  // namespace Brawnlane

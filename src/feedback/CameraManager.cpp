#include "src/feedback/CameraManager.h"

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
    MainCamera = GetComponent<Camera>();
}

void CameraManager::OnDestroy() {
    SceneInstance<CameraManager>::Clear(this);
}

void CameraManager::ImmediateLookAt() {
    const Transform* target = TargetTrans.Get();
    if (!target) return;
    GetTransform().SetPositionAndRotation(target->GetPosition() + PlayerViewInfo.position,
                                          Math::Euler(PlayerViewInfo.rotate));
}

}  // namespace Brawnlane

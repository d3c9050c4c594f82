#include "src/feedback/CameraManager.h"

namespace Brawnlane {

using namespace Engine;

namespace {
Ref<CameraManager>& CurrentInstance() {
    static Ref<CameraManager> instance;
    return instance;
}
}  // namespace

void CameraManager::Reflect(TypeBuilder<CameraManager>& t) {
    t.Field("Damping", &CameraManager::Damping)
        .Field("PlayerViewInfo", &CameraManager::PlayerViewInfo);
}

CameraManager* CameraManager::Instance() {
    return CurrentInstance().Get();
}

void CameraManager::Awake() {
    CurrentInstance() = this;
}

void CameraManager::OnDestroy() {
    if (CurrentInstance() == this) CurrentInstance().Reset();
}

void CameraManager::ImmediateLookAt() {
    const Transform* target = TargetTrans.Get();
    if (!target) return;
    GetTransform().SetPositionAndRotation(target->GetPosition() + PlayerViewInfo.position,
                                          Math::Euler(PlayerViewInfo.rotate));
}

}  // namespace Brawnlane

#include "src/ui/UIManager.h"

#include "src/core/SceneInstance.h"

namespace Brawnlane {

using namespace Engine;

void UIManager::Reflect(TypeBuilder<UIManager>& t) {
    t.Field("LoadingPanelGO", &UIManager::LoadingPanelGO);
}

UIManager* UIManager::Instance() {
    return SceneInstance<UIManager>::Get();
}

void UIManager::Awake() {
    SceneInstance<UIManager>::Set(this);
}

void UIManager::OnDestroy() {
    SceneInstance<UIManager>::Clear(this);
}

void UIManager::ShowLoadingPanel(bool isShow) {
    if (GameObject* panel = LoadingPanelGO.Get()) panel->SetActive(isShow);
}

}  // namespace Brawnlane

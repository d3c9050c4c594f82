#include "src/ui/UIManager.h"

namespace Brawnlane {

using namespace Engine;

namespace {
Ref<UIManager>& CurrentInstance() {
    static Ref<UIManager> instance;
    return instance;
}
}  // namespace

void UIManager::Reflect(TypeBuilder<UIManager>& t) {
    t.Field("LoadingPanelGO", &UIManager::LoadingPanelGO);
}

UIManager* UIManager::Instance() {
    return CurrentInstance().Get();
}

void UIManager::Awake() {
    CurrentInstance() = this;
}

void UIManager::OnDestroy() {
    if (CurrentInstance() == this) CurrentInstance().Reset();
}

void UIManager::ShowLoadingPanel(bool isShow) {
    if (GameObject* panel = LoadingPanelGO.Get()) panel->SetActive(isShow);
}

}  // namespace Brawnlane

#include "src/ui/UIManager.h"

#include <cmath>

#include "engine/input/Input.h"
#include "src/core/EventUtil.h"
#include "src/core/SceneInstance.h"
#include "src/game/GameManager.h"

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
    EventUtil::AddListener(EventEnum::InitLevelSceneEnd, this, &UIManager::OnLevelReady);
    EventUtil::AddListener(EventEnum::InitLevelScene, this, &UIManager::OnLevelGone);
    EventUtil::AddListener(EventEnum::GameStart, this, &UIManager::OnLevelGone);
}

void UIManager::Update() {
    UpdateStartGesture();
}

void UIManager::UpdateStartGesture() {
    const float dx = Input::GetDragDelta().x;
    if (dx == 0 && !Input::IsPointerDown()) _startDrag = 0;
    _startDrag += dx;
    if (!_levelReady || std::abs(_startDrag) <= kStartDragPixels) return;
    const GameManager* gm = GameManager::Existing();
    if (!gm || gm->GetEnumGameState() != EnumGameState::NoStart) return;
    _startDrag = 0;
    _levelReady = false;
    EventUtil::SendMessage(EventEnum::GameStart);
}

void UIManager::OnDestroy() {
    SceneInstance<UIManager>::Clear(this);
}

void UIManager::ShowLoadingPanel(bool isShow) {
    if (GameObject* panel = LoadingPanelGO.Get()) panel->SetActive(isShow);
}

}  // namespace Brawnlane

/*
 * Turns game events into panel switches for one scene. Awake registers the instance, puts up the
 * main panel and the loading cover, then subscribes. From there a level load resets the panels
 * under the cover, its end lifts the cover, and the run's start, failure or finish swaps single
 * panels. The win panel alone is delayed, through a timer handle that the next load uses to cancel
 * it. Panel references are checked before use, so a canvas lacking some of them still works.
 */
#include "src/ui/UIManager.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "src/core/CommEnum.h"
#include "src/core/EventUtil.h"
#include "src/core/SceneInstance.h"
#include "src/feedback/CameraManager.h"
#include "src/game/GameManager.h"
#include "src/game/LaunchOptions.h"
#include "src/ui/DebugPanel.h"
#include "src/ui/FailPanel.h"
#include "src/ui/GamePanel.h"
#include "src/ui/GetNewItemPanel.h"
#include "src/ui/MainPanel.h"
#include "src/ui/SettingPanel.h"
#include "src/ui/ShopPanel.h"
#include "src/ui/WinPanel.h"

namespace Brawnlane {

using namespace Engine;

void UIManager::Reflect(TypeBuilder<UIManager>& t) {
    t.Field("DebugPanelGO", &UIManager::DebugPanelGO)
        .Field("MainPanel", &UIManager::MainPanel)
        .Field("GamePanel", &UIManager::GamePanel)
        .Field("FailPanel", &UIManager::FailPanel)
        .Field("WinPanel", &UIManager::WinPanel)
        .Field("GetNewItemPanel", &UIManager::GetNewItemPanel)
        .Field("LoadingPanelGO", &UIManager::LoadingPanelGO)
        .Field("TipsRect", &UIManager::TipsRect)
        .Field("ShopPanel", &UIManager::ShopPanel)
        .Field("SettingPanel", &UIManager::SettingPanel)
        .Field("DebugPanel", &UIManager::DebugPanel);
}

UIManager* UIManager::Instance() {
    return SceneInstance<UIManager>::Get();
}

void UIManager::Awake() {
    SceneInstance<UIManager>::Set(this);
    if (MainPanel) MainPanel->Show();
    ShowLoadingPanel(true);
    if (GameObject* debug = DebugPanelGO.Get()) debug->SetActive(false);
    AddEventListener();
}

// Awake has already switched the debug tools off, so a missing GameManager or a false IsDebug
// leaves them hidden.
void UIManager::Start() {
    const GameManager* game = GameManager::Instance();
    if (game && game->IsDebug)
        if (GameObject* debug = DebugPanelGO.Get()) debug->SetActive(true);
}

void UIManager::OnDestroy() {
    SceneInstance<UIManager>::Clear(this);
}

void UIManager::AddEventListener() {
    EventUtil::AddListener(EventEnum::GameStart, this, &UIManager::StartGame);
    EventUtil::AddListener(EventEnum::GameFail, this, &UIManager::GameFail);
    EventUtil::AddListener(EventEnum::GameEndPoint, this, &UIManager::GameEndPoint);
    EventUtil::AddListener(EventEnum::InitLevelScene, this, &UIManager::InitLevelScene);
    EventUtil::AddListener(EventEnum::InitLevelSceneEnd, this, &UIManager::InitLevelSceneEnd);
}

void UIManager::OpenGetNewItemPanel() {
    if (GetNewItemPanel) GetNewItemPanel->Show();
}

void UIManager::ShowLoadingPanel(bool isShow) {
    if (GameObject* panel = LoadingPanelGO.Get()) panel->SetActive(isShow);
}

// Nothing is remembered between calls, so a caller tracking a moving point must call again
// whenever the point or the camera moves.
void UIManager::UIFollowTransform(const Transform& trans, RectTransform& uiRect,
                                  const Vector2& offset) {
    const CameraManager* cameraManager = CameraManager::Instance();
    const Camera* camera = cameraManager ? cameraManager->MainCamera.Get() : nullptr;
    if (!camera) return;
    const Vector3 screen = camera->WorldToScreenPoint(trans.GetPosition());
    // The offset is added after projection, so it doesn't shrink with distance: a point seen at
    // (540, 960) with offset (0, 80) puts the element at (540, 1040, 0).
    uiRect.SetPosition({screen.x + offset.x, screen.y + offset.y, 0});
}

void UIManager::InitLevelScene() {
    // A win panel still waiting would open over the new level.
    if (_winTimer) CancelInvoke(_winTimer);
    // An empty handle means that no win panel is pending, which is what the test above relies on
    // at the next load.
    _winTimer = {};
    if (MainPanel) MainPanel->Show();
    if (GamePanel) GamePanel->Show();
    if (FailPanel) FailPanel->Hide();
    if (WinPanel) WinPanel->Hide();
    ShowLoadingPanel(true);
}

void UIManager::InitLevelSceneEnd() {
    ShowLoadingPanel(false);
    // The flag makes this a one-time step: later levels also end here, and without it the panel
    // would open again after each load.
    if (!_launchPanelOpened && !LaunchOptions::Current().OpenPanel.empty()) {
        _launchPanelOpened = true;
        // A frame later: the debug panel hides itself on this same event.
        Invoke([this] { OpenLaunchPanel(); }, 0);
    }
}

// A name that matches no branch, or whose panel is not set, opens nothing.
void UIManager::OpenLaunchPanel() {
    const std::string& name = LaunchOptions::Current().OpenPanel;
    if (name == "shop" && ShopPanel) {
        ShopPanel->Show();
    } else if (name == "settings" && SettingPanel) {
        SettingPanel->Show();
    } else if (name == "debug" && DebugPanel) {
        const GameObject* tools = DebugPanelGO.Get();
        // The panel sits inside the tools object, so showing it under an inactive one would have
        // no visible effect; a warning is logged instead.
        if (tools && tools->IsActiveSelf())
            DebugPanel->Show();
        else
            Log::Warning("--open-panel debug: the debug panel exists only with --debug");
    }
}

void UIManager::StartGame() {
    if (MainPanel) MainPanel->Hide();
}

void UIManager::GameFail() {
    if (FailPanel) FailPanel->Show();
}

void UIManager::GameEndPoint() {
    if (GamePanel) GamePanel->Hide();
    // The 2 seconds leave the finish in view with the game panel gone. The handle is kept so that
    // InitLevelScene can still call the win panel off.
    _winTimer = Invoke([this] { ShowWinPanel(); }, 2.0f);
}

void UIManager::ShowWinPanel() {
    // The timer has fired, so its handle is dropped before a later load could try to cancel it.
    _winTimer = {};
    if (WinPanel) WinPanel->Show();
}

}  // namespace Brawnlane

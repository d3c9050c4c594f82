// UIManager: the manager of the game's UI canvas. It holds the main panels and switches them
// in answer to the game events (a level loading and ready, the run starting, failing and
// finishing), shows the loading cover, and pins UI elements over points of the 3D world.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace Brawnlane {

class MainPanel;
class GamePanel;
class FailPanel;
class WinPanel;
class GetNewItemPanel;
class ShopPanel;
class SettingPanel;
class DebugPanel;

class UIManager : public Engine::Component {
public:
    /// The debug tools; shown only in debug mode.
    Engine::Ref<Engine::GameObject> DebugPanelGO;
    Engine::Ref<Brawnlane::MainPanel> MainPanel;
    Engine::Ref<Brawnlane::GamePanel> GamePanel;
    Engine::Ref<Brawnlane::FailPanel> FailPanel;
    Engine::Ref<Brawnlane::WinPanel> WinPanel;
    Engine::Ref<Brawnlane::GetNewItemPanel> GetNewItemPanel;
    /// The loading cover, a plain object switched on and off.
    Engine::Ref<Engine::GameObject> LoadingPanelGO;
    /// Where the tips sit on the canvas (for layout only).
    Engine::Ref<Engine::RectTransform> TipsRect;
    /// Opened by the main panel's buttons (and by --open-panel).
    Engine::Ref<Brawnlane::ShopPanel> ShopPanel;
    Engine::Ref<Brawnlane::SettingPanel> SettingPanel;
    /// The debug panel inside the debug tools.
    Engine::Ref<Brawnlane::DebugPanel> DebugPanel;

    /// The UI manager of the game scene; null before its creation and after its end.
    static UIManager* Instance();

    /// Shows the main panel and the loading cover, hides the debug tools and listens for the
    /// game events.
    void Awake() override;
    /// In debug mode the debug tools show.
    void Start() override;
    void OnDestroy() override;

    /// Shows the new-item panel (for buttons wired in the canvas).
    void OpenGetNewItemPanel();
    /// Activates or deactivates the loading cover.
    void ShowLoadingPanel(bool isShow);

    /// Places `uiRect`'s pivot on the screen point where the main camera sees `trans`, moved
    /// by `offset` pixels; z is 0. Without a camera the element stays where it is. A point
    /// behind the camera is not checked for.
    static void UIFollowTransform(const Engine::Transform& trans, Engine::RectTransform& uiRect,
                                  const Engine::Vector2& offset);

    static void Reflect(Engine::TypeBuilder<UIManager>& t);

private:
    void AddEventListener();
    void InitLevelScene();
    void InitLevelSceneEnd();
    void StartGame();
    void GameFail();
    void GameEndPoint();
    void ShowWinPanel();
    /// The panel --open-panel names, once the first level is ready.
    void OpenLaunchPanel();

    /// The pending win panel; a level load that begins first cancels it.
    Engine::TimerHandle _winTimer;
    bool _launchPanelOpened = false;
};

}  // namespace Brawnlane

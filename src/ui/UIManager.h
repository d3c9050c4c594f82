// UIManager: the manager of the game's UI canvas. For now it offers the loading cover that the
// resurgence shows and hides; the panels and their switching come with the UI work.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Brawnlane {

class UIManager : public Engine::Component {
public:
    /// The loading screen, a plain object switched on and off. Set in the scene.
    Engine::Ref<Engine::GameObject> LoadingPanelGO;

    /// The UI manager of the game scene; null before its creation and after its end.
    static UIManager* Instance();

    void Awake() override;
    void OnDestroy() override;

    /// Activates or deactivates the loading screen.
    void ShowLoadingPanel(bool isShow);

    /// Sideways drag, in screen pixels, that starts the run on a ready level.
    static constexpr float kStartDragPixels = 20;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<UIManager>& t);

private:
    /// The start gesture: once a level is ready, a sideways drag of more than
    /// kStartDragPixels (one stroke, or the steering keys) announces GameStart.
    void UpdateStartGesture();
    void OnLevelReady() { _levelReady = true; }
    void OnLevelGone() { _levelReady = false; }

    bool _levelReady = false;
    float _startDrag = 0;
};

}  // namespace Brawnlane

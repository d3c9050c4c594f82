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

    static void Reflect(Engine::TypeBuilder<UIManager>& t);
};

}  // namespace Brawnlane

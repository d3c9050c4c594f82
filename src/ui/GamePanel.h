// GamePanel: the heads-up display of a run: the level number, and the muscle title that hangs
// over the runner's head, a coloured bar filled to the body's growth with the name of the
// status it has reached. It listens for its two events only while shown.
#pragma once

#include <any>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/ui/UIItemBase.h"

namespace Brawnlane {

class GamePanel : public UIItemBase {
public:
    /// The title over the head.
    Engine::Ref<Engine::RectTransform> TitelRect;
    Engine::Ref<Engine::Text> LevelText;
    /// The title bar: coloured by the status, filled to the body scale.
    Engine::Ref<Engine::Image> TitelImg;
    Engine::Ref<Engine::Text> TitelText;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    /// The HUD's pause button.
    void BtnEvent_Pause();
    /// Pins the title 25 pixels above the projected head point.
    void FixedUpdate() override;

    static void Reflect(Engine::TypeBuilder<GamePanel>& t);

private:
    void UpdateLevelText();
    /// The payload is the runner's target body scale (a float).
    void UpdateTitleState(const std::any& param);
};

}  // namespace Brawnlane

// UIFocus: buttons operated with keys and a gamepad. The panel on top of the canvas (the last
// shown child of the canvas with buttons in it; a cover without buttons, such as the loading
// panel, holds the focus off) has one focused button, drawn with a ring around it once the
// player uses keys or a gamepad (the pointer hides the ring again). The arrows, the D-pad and
// the stick move the focus to the nearest button that way; Enter or gamepad A presses it. On
// the main panel, Space, and Enter or A before the focus was moved, start the run as the
// start swipe does. While a level is being played nothing has the focus: the arrows steer.
#pragma once

#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace Brawnlane {

class UIFocus : public Engine::Component {
public:
    /// The ring drawn around the focused button (a child of this object).
    Engine::Ref<Engine::RectTransform> Ring;
    /// How far the ring stands out around the button, canvas units.
    float RingMargin = 14;

    /// The focused button; null when nothing has the focus.
    Engine::Button* GetFocused() const { return _focused.Get(); }
    /// True while the ring shows.
    bool IsRingShown() const;
    /// Moves the focus to the nearest button in the direction of `action` (Up, Down, Left,
    /// Right) among the focusable ones; false when none lies that way.
    bool Move(Engine::InputAction action);

    void Awake() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<UIFocus>& t);

private:
    /// The top panel's interactable buttons into _buttons; false when nothing may be focused.
    bool CollectButtons();
    void CollectIn(Engine::Transform& t);
    /// The first button in reading order (top row first, then from the left).
    Engine::Button* FirstButton() const;
    bool StartRunFromMainPanel();
    void PlaceRing(bool show);

    Engine::Ref<Engine::Button> _focused;
    Engine::Ref<Engine::GameObject> _scope;
    std::vector<Engine::Button*> _buttons;
    bool _moved = false;
    /// Keys or a pad are in use: the ring shows on the focused button.
    bool _ringWanted = false;
};

}  // namespace Brawnlane

// UIFocus: buttons and switches operated with keys and a gamepad. The panel on top of the
// canvas (the last shown child of the canvas with buttons or toggles in it; a cover without
// any, such as the loading panel, holds the focus off; the debug tools never take it) has one
// focused control, drawn with a ring around it once the player uses keys or a gamepad (the
// pointer hides the ring again): the first key shows the ring, the next ones move it. The
// arrows, the D-pad and the stick move the focus to the nearest control that way; Enter or
// gamepad A presses a button or flips a toggle. On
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
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace Brawnlane {

class UIFocus : public Engine::Component {
public:
    /// The ring drawn around the focused button (a child of this object).
    Engine::Ref<Engine::RectTransform> Ring;
    /// How far the ring stands out around the button, canvas units.
    float RingMargin = 14;

    /// The focused control; null when nothing has the focus.
    Engine::Selectable* GetFocused() const { return _focused.Get(); }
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
    /// The first control in reading order (top row first, then from the left).
    Engine::Selectable* FirstButton() const;
    /// Presses a button, flips a toggle.
    static void Press(Engine::Selectable& control);
    bool StartRunFromMainPanel();
    void PlaceRing(bool show);

    Engine::Ref<Engine::Selectable> _focused;
    Engine::Ref<Engine::GameObject> _scope;
    std::vector<Engine::Selectable*> _buttons;
    bool _moved = false;
    /// Keys or a pad are in use: the ring shows on the focused button.
    bool _ringWanted = false;
};

}  // namespace Brawnlane

/*
 * Keeps a toggle's value and its check mark in step: clicks and code both go through SetIsOn, and
 * Awake applies the value the template set.
 */
#include "engine/ui/Toggle.h"

namespace Engine {

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
    ReflectSelectable(t);
    t.Field("IsOn", &Toggle::_isOn)
        .Field("Checkmark", &Toggle::Checkmark)
        .Field("OnValueChanged", &Toggle::OnValueChanged);
}

void Toggle::Awake() {
    Selectable::Awake();
    ShowCheckmark();
}

void Toggle::SetIsOn(bool on, bool notify) {
    if (_isOn == on) return;
    _isOn = on;
    // Value and check mark change before the event runs, so handlers see the new state.
    ShowCheckmark();
    if (notify) OnValueChanged.Invoke(_isOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    SetIsOn(!_isOn);
}

void Toggle::ShowCheckmark() {
    if (Graphic* g = Checkmark.Get()) g->SetEnabled(_isOn);
}

}  // namespace Engine

/*
 * Passes a pointer click on to OnClick, but only while the button is interactable.
 */
#include "engine/ui/Button.h"

namespace Engine {

void Button::Reflect(TypeBuilder<Button>& t) {
    ReflectSelectable(t);
    t.Field("OnClick", &Button::OnClick);
}

void Button::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    OnClick.Invoke();
}

}  // namespace Engine

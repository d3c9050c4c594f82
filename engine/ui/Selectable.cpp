/*
 * Decides whether a widget reacts and tints its target graphic to match. Update applies the look
 * again each frame, so a changed switch, colour or canvas group shows without any notice.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"

namespace Engine {

bool Selectable::IsInteractable() const {
    if (!_interactable || !IsActiveAndEnabled()) return false;
    // Starts at the widget's own object, so a group there counts too. A group that ignores its
    // parents ends the climb, but only after its own switch was checked.
    for (const Transform* t = &GetTransform(); t; t = t->GetParent()) {
        const CanvasGroup* g = t->GetGameObject().GetComponent<CanvasGroup>();
        if (!g || !g->IsActiveAndEnabled()) continue;
        if (!g->Interactable) return false;
        if (g->IgnoreParentGroups) break;
    }
    return true;
}

void Selectable::Awake() {
    if (!TargetGraphic) TargetGraphic = GetComponent<Graphic>();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    _pressed = true;
    ApplyLook();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Cleared even when not interactable, so a widget switched off during a press does not stay
    // pressed.
    _pressed = false;
    ApplyLook();
}

void Selectable::Update() {
    ApplyLook();
}

void Selectable::OnDisable() {
    _pressed = false;
    if (Graphic* g = TargetGraphic.Get()) g->SetStateTint(Color::White());
}

void Selectable::ApplyLook() {
    Graphic* g = TargetGraphic.Get();
    if (!g) return;
    if (!IsInteractable())
        g->SetStateTint(DisabledColor);
    else if (_pressed)
        g->SetStateTint(PressedColor);
    else
        g->SetStateTint(NormalColor);
}

}  // namespace Engine

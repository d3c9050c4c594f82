// Selectable: base of the widgets the user operates (Button, Toggle, InputField). It is
// interactable when its own switch is on, it is enabled and no canvas group above it turns
// interaction off; a widget that is not interactable ignores the pointer (it still blocks
// what lies under it) and shows its disabled look. The look is a tint of its target graphic:
// normal, pressed while the pointer holds it down, or disabled.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {

class Selectable : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    bool GetInteractable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    /// Own switch on, enabled, active, and every canvas group above lets it interact.
    bool IsInteractable() const;
    bool IsPressed() const { return _pressed; }

    /// The graphic that shows the state (its own Image or Text when unset).
    Ref<Graphic> TargetGraphic;
    Color NormalColor = Color::White();
    Color PressedColor{0.78f, 0.78f, 0.78f, 1};
    Color DisabledColor{0.6f, 0.6f, 0.6f, 0.5f};

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

protected:
    template <typename T>
    static void ReflectSelectable(TypeBuilder<T>& t) {
        t.Field("Interactable", &T::_interactable)
            .Field("TargetGraphic", &T::TargetGraphic)
            .Field("NormalColor", &T::NormalColor)
            .Field("PressedColor", &T::PressedColor)
            .Field("DisabledColor", &T::DisabledColor);
    }
    void ApplyLook();

    bool _interactable = true;
    bool _pressed = false;
};

}  // namespace Engine

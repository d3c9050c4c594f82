// Toggle: an on/off switch. A click flips it and calls its value-changed event with the new
// value; its check mark graphic is shown only while it is on.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace Engine {

class Toggle final : public Selectable, public PointerClickHandler {
public:
    /// Shown while on.
    Ref<Graphic> Checkmark;
    UiEvent<bool> OnValueChanged;

    bool IsOn() const { return _isOn; }
    /// Sets the value; the event runs only on a change and when `notify` is on.
    void SetIsOn(bool on, bool notify = true);

    void OnPointerClick(PointerEventData& e) override;
    void Awake() override;

    static void Reflect(TypeBuilder<Toggle>& t);

private:
    void ShowCheckmark();
    bool _isOn = true;
};

}  // namespace Engine

// Button: calls its click event when the user presses and releases the pointer over it while
// it is interactable.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace Engine {

class Button final : public Selectable, public PointerClickHandler {
public:
    UiEvent<> OnClick;

    void OnPointerClick(PointerEventData& e) override;

    static void Reflect(TypeBuilder<Button>& t);
};

}  // namespace Engine

// UIButton: makes the button or the toggle on its object click audibly (a toggle when the
// player flips it; setting it from code is silent). On an object with neither it does nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

namespace Brawnlane {

class UIButton : public Engine::Component {
public:
    void Awake() override;

private:
    Engine::Ref<Engine::Button> _button;
    Engine::Ref<Engine::Toggle> _toggle;
};

}  // namespace Brawnlane

// UIButton: makes the button on its object click audibly. On an object without a button it
// does nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace Brawnlane {

class UIButton : public Engine::Component {
public:
    void Awake() override;

private:
    Engine::Ref<Engine::Button> _button;
};

}  // namespace Brawnlane

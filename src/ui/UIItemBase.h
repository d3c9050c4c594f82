// UIItemBase: the base of every UI component of the game. It keeps its own rectangle, looked up
// once at creation, and shows and hides its object through virtual operations, so that a panel
// with its own show sequence runs it whichever way it is switched on. Every override calls the
// base operation first.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace Brawnlane {

class UIItemBase : public Engine::Component {
public:
    void Awake() override;

    /// Activates the component's own object.
    virtual void Show();
    /// Deactivates it.
    virtual void Hide();
    /// Hide when active, Show otherwise (through the virtual operations).
    virtual void OnOff();

    /// The rectangle of the component's object (null on an object without one).
    Engine::RectTransform* GetRect() const { return _rect.Get(); }

protected:
    Engine::Ref<Engine::RectTransform> _rect;
};

}  // namespace Brawnlane

// CanvasGroup: fades and gates a UI subtree. Its alpha multiplies the alpha of everything
// drawn below it (groups nest by multiplying, unless one ignores its parents); with
// Interactable off the buttons, toggles and input fields below stop reacting; with
// BlocksRaycasts off nothing below takes pointer events.
#pragma once

#include "engine/core/Component.h"

namespace Engine {

template <typename T>
class TypeBuilder;

class CanvasGroup final : public Component {
public:
    float GetAlpha() const { return _alpha; }
    /// Clamped to 0..1.
    void SetAlpha(float alpha);
    bool Interactable = true;
    bool BlocksRaycasts = true;
    /// On: groups above this one have no effect on its subtree.
    bool IgnoreParentGroups = false;

    static void Reflect(TypeBuilder<CanvasGroup>& t);

private:
    float _alpha = 1;
};

}  // namespace Engine

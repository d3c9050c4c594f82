/*
 * Switches the component's own active flag; OnOff reads that same flag, not the parents' state, so
 * it flips even under an inactive parent.
 */
#include "src/ui/UIItemBase.h"

#include "engine/core/GameObject.h"

namespace Brawnlane {

using namespace Engine;

void UIItemBase::Awake() {
    _rect = GetComponent<RectTransform>();
}

void UIItemBase::Show() {
    GetGameObject().SetActive(true);
}

void UIItemBase::Hide() {
    GetGameObject().SetActive(false);
}

void UIItemBase::OnOff() {
    if (GetGameObject().IsActiveSelf())
        Hide();
    else
        Show();
}

}  // namespace Brawnlane

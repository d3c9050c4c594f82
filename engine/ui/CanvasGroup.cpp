/*
 * Keeps an alpha set through SetAlpha within 0..1 and lists the group's settings, the private
 * alpha among them, for reflection.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/assets/TypeRegistry.h"

namespace Engine {

void CanvasGroup::SetAlpha(float alpha) {
    _alpha = Math::Clamp01(alpha);
}

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
    t.Field("Alpha", &CanvasGroup::_alpha)
        .Field("Interactable", &CanvasGroup::Interactable)
        .Field("BlocksRaycasts", &CanvasGroup::BlocksRaycasts)
        .Field("IgnoreParentGroups", &CanvasGroup::IgnoreParentGroups);
}

}  // namespace Engine

/*
 * Gives drawable UI elements their common groundwork: a cached RectTransform, added if missing,
 * and the final colour, screen corners and pixel scale to draw with.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Transform.h"

namespace Engine {

RectTransform& Graphic::GetRectTransform() const {
    if (RectTransform* r = _rect.Get()) return *r;
    RectTransform* r = GetComponent<RectTransform>();
    if (!r) r = &GetGameObject().AddComponent<RectTransform>();
    _rect = r;
    return *r;
}

void Graphic::Awake() {
    GetRectTransform();
}

Color Graphic::DrawColor(const UiDrawContext& ctx) const {
    Color c = _color * _stateTint;
    c.a *= ctx.Alpha;
    return c;
}

void Graphic::ScreenCorners(Vector2 out[4]) const {
    Vector3 c[4];
    GetRectTransform().GetWorldCorners(c);
    for (int i = 0; i < 4; ++i)
        out[i] = {c[i].x, c[i].y};
}

Vector2 Graphic::PixelScale() const {
    const Vector3 s = GetTransform().GetLossyScale();
    // A mirrored element has a negative scale, but sizes in pixels must stay positive.
    return {std::abs(s.x), std::abs(s.y)};
}

}  // namespace Engine

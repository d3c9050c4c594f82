#include "engine/ui/UiDrawList.h"

#include <cmath>

namespace Engine {

bool UiFill::Covers(const Vector2& p) const {
    if (!Enabled) return true;
    const float a = Math::Clamp01(Amount);
    if (a >= 1) return true;
    if (a <= 0) return false;
    switch (Method) {
        case FillMethod::Horizontal:
            return Origin == 1 ? p.x >= 1 - a : p.x <= a;
        case FillMethod::Vertical:
            return Origin == 1 ? p.y >= 1 - a : p.y <= a;
        case FillMethod::Radial360: {
            // Angle of the point around the centre, measured from the origin side, growing in
            // the fill's direction; the visible sector is the first `a` of the turn.
            const Vector2 d = p - Vector2{0.5f, 0.5f};
            if (d.x == 0 && d.y == 0) return true;
            // Direction of the origin: bottom, right, top, left.
            static constexpr float kStart[4] = {-1.5707963f, 0.0f, 1.5707963f, 3.1415927f};
            float ang = std::atan2(d.y, d.x) - kStart[((Origin % 4) + 4) % 4];
            if (Clockwise) ang = -ang;
            ang = std::fmod(ang, Math::TwoPi);
            if (ang < 0) ang += Math::TwoPi;
            return ang <= a * Math::TwoPi;
        }
    }
    return true;
}

Vector2 UiQuad::SizePx() const {
    return {glm::length(Corners[1] - Corners[0]), glm::length(Corners[3] - Corners[0])};
}

UiQuad UiDrawList::PlaceText(const UiQuad& quad, const UiTextRun& run, const Vector2& bitmapSize) {
    const Vector2 bitmap = bitmapSize * run.Scale;
    const Vector2 size = quad.SizePx();
    const Vector2 ux = size.x > 0 ? (quad.Corners[1] - quad.Corners[0]) / size.x : Vector2{1, 0};
    const Vector2 uy = size.y > 0 ? (quad.Corners[3] - quad.Corners[0]) / size.y : Vector2{0, 1};
    const int h = HorizontalIndex(run.Anchor), v = VerticalIndex(run.Anchor);
    float x = h == 0 ? 0 : h == 1 ? (size.x - bitmap.x) / 2 : size.x - bitmap.x;
    float y = v == 2 ? 0 : v == 1 ? (size.y - bitmap.y) / 2 : size.y - bitmap.y;
    Vector2 origin = quad.Corners[0] + ux * x + uy * y;
    // Axis-aligned text lands on whole pixels, which keeps its glyphs sharp.
    if (ux == Vector2{1, 0} && uy == Vector2{0, 1}) origin = glm::floor(origin + 0.5f);
    UiQuad out = quad;
    out.Corners[0] = origin;
    out.Corners[1] = origin + ux * bitmap.x;
    out.Corners[2] = origin + ux * bitmap.x + uy * bitmap.y;
    out.Corners[3] = origin + uy * bitmap.y;
    return out;
}

}  // namespace Engine

/*
 * Turns an image into quads on the UI draw list. AppendTo works out the tint, the screen corners
 * and a single pixel scale, then passes the sprite's base layer and its further layers, in order,
 * to AppendLayer, which adds at most one quad for each. Without a sprite a default layer takes
 * their place. A glyph layer also adds a text run, which its quad refers to by index.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeRegistry.h"

namespace Engine {

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Field("Color", &Image::_color)
        .Field("RaycastTarget", &Image::RaycastTarget)
        .Field("Sprite", &Image::_sprite)
        .Field("Type", &Image::_type)
        .Field("FillMethod", &Image::_fillMethod)
        .Field("FillOrigin", &Image::_fillOrigin)
        .Field("FillClockwise", &Image::_fillClockwise)
        .Field("FillAmount", &Image::_fillAmount);
}

void Image::SetFillAmount(float amount) {
    _fillAmount = Math::Clamp01(amount);
}

void Image::SetNativeSize() {
    if (_sprite) GetRectTransform().SetSize(_sprite->Size);
}

namespace {
// Corners run bottom-left, bottom-right, top-right, top-left, so c[3] to c[2] is the top edge.
// With f = (0.25, 0.5) the result lies halfway between the points a quarter along both edges,
// which also holds for a rotated rectangle.
Vector2 Bilinear(const Vector2 c[4], const Vector2& f) {
    const Vector2 bottom = c[0] + (c[1] - c[0]) * f.x;
    const Vector2 top = c[3] + (c[2] - c[3]) * f.x;
    return bottom + (top - bottom) * f.y;
}
}  // namespace

void Image::AppendLayer(UiDrawContext& ctx, const SpriteLayer& layer, const Vector2 corners[4],
                        const Color& color, float unitPx) const {
    if (layer.Shape == SpriteShape::None) return;
    UiQuad q;
    q.SourceId = GetInstanceId();
    q.Corners[0] = Bilinear(corners, layer.Min);
    q.Corners[1] = Bilinear(corners, {layer.Max.x, layer.Min.y});
    q.Corners[2] = Bilinear(corners, layer.Max);
    q.Corners[3] = Bilinear(corners, {layer.Min.x, layer.Max.y});
    q.Tint = color * layer.Tint;
    // Tested again here because the layer's own tint may be transparent while the image's colour
    // is not.
    if (q.Tint.a <= 0) return;
    q.RadiusPx = std::max(0.0f, layer.Radius) * unitPx;
    q.BorderPx = std::max(0.0f, layer.Border) * unitPx;
    if (_type == ImageType::Filled) {
        q.Fill.Enabled = true;
        q.Fill.Method = _fillMethod;
        q.Fill.Origin = _fillOrigin;
        q.Fill.Amount = _fillAmount;
        q.Fill.Clockwise = _fillClockwise;
        // The amount and origin belong to the whole image, so the quad also carries the part of it
        // this layer covers, such as 0.25 to 0.75.
        q.Fill.FillMin = layer.Min;
        q.Fill.FillMax = layer.Max;
        if (_fillAmount <= 0) return;
    }
    switch (layer.Shape) {
        case SpriteShape::None:
            return;
        case SpriteShape::Rect:
            q.Kind = layer.Border > 0 ? UiQuadKind::RoundedRect : UiQuadKind::Rect;
            break;
        case SpriteShape::RoundedRect:
            q.Kind = UiQuadKind::RoundedRect;
            break;
        case SpriteShape::Circle:
            q.Kind = UiQuadKind::Circle;
            break;
        case SpriteShape::Glyph: {
            if (layer.Glyph.empty()) return;
            // The glyph is as tall as its layer on screen; a height that rounds to 0 pixels drops
            // the layer.
            const int px = static_cast<int>(std::lround(q.SizePx().y));
            if (px <= 0) return;
            UiTextRun run;
            run.Text = layer.Glyph;
            run.PixelSize = px;
            run.Anchor = TextAnchor::MiddleCenter;
            q.Kind = UiQuadKind::Text;
            // Read before the push, so it is the index the new run will get.
            q.TextIndex = static_cast<int>(ctx.List->Texts.size());
            ctx.List->Texts.push_back(std::move(run));
            break;
        }
    }
    ctx.List->Quads.push_back(q);
}

void Image::AppendTo(UiDrawContext& ctx) const {
    const Color color = DrawColor(ctx);
    if (color.a <= 0) return;
    Vector2 corners[4];
    ScreenCorners(corners);
    const Vector2 s = PixelScale();
    // Radius and border need one scale for both axes: at (2, 1.5) a radius of 8 becomes 12 pixels.
    const float unitPx = std::min(s.x, s.y);
    if (!_sprite) {
        SpriteLayer plain;
        AppendLayer(ctx, plain, corners, color, unitPx);
        return;
    }
    AppendLayer(ctx, _sprite->BaseLayer(), corners, color, unitPx);
    for (const SpriteLayer& layer : _sprite->Layers)
        AppendLayer(ctx, layer, corners, color, unitPx);
}

}  // namespace Engine

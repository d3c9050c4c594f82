/*
 * Converts between a rasterised bitmap's pixels and the label's local units, for its rectangle and
 * its outline, and keeps the label in its scene's list while enabled.
 */
#include "engine/render/TextMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/render/RenderWorld.h"

namespace Engine {

void TextMesh::Reflect(TypeBuilder<TextMesh>& t) {
    t.Field("Text", &TextMesh::_text)
        .Field("Color", &TextMesh::_color)
        .Field("Size", &TextMesh::Size)
        .Field("Anchor", &TextMesh::Anchor)
        .Field("RasterSize", &TextMesh::RasterSize)
        .Field("Billboard", &TextMesh::Billboard)
        .Field("Outline", &TextMesh::Outline)
        .Field("OutlineColor", &TextMesh::OutlineColor);
}

void TextMesh::OnEnable() {
    RenderWorld::Of(GetScene()).Labels.Add(this);
}

void TextMesh::OnDisable() {
    RenderWorld::Of(GetScene()).Labels.Remove(this);
}

void TextMesh::LocalRect(const Vector2& bitmap, int lines, Vector2& min, Vector2& size) const {
    const float height = Size * static_cast<float>(std::max(1, lines));
    // The bitmap's proportions decide the width: 300x100 pixels holding 2 lines at Size 0.5 give
    // height 1 and width 3. A bitmap of no height gives width 0 instead of a division by zero.
    const float width = bitmap.y > 0 ? bitmap.x / bitmap.y * height : 0;
    size = {width, height};
    const int h = HorizontalIndex(Anchor), v = VerticalIndex(Anchor);
    min.x = h == 0 ? 0 : h == 1 ? -width / 2 : -width;
    min.y = v == 2 ? 0 : v == 1 ? -height / 2 : -height;
}

int TextMesh::OutlinePixels(float bitmapHeight, int lines) const {
    // The !(x > 0) form also treats NaN as no outline.
    if (!(Outline > 0) || OutlineColor.a <= 0 || !(Size > 0) || bitmapHeight <= 0) return 0;
    // A bitmap 128 pixels high with 2 lines at Size 1 has 64 pixels per unit, so an Outline of
    // 0.05 becomes 3.2, rounded to 3.
    const float pixelsPerUnit = bitmapHeight / (Size * static_cast<float>(std::max(1, lines)));
    // Strokes wider than a quarter of a line would swallow the glyphs.
    const float px = std::min(Outline, Size / 4) * pixelsPerUnit;
    return std::max(1, static_cast<int>(std::lround(px)));
}

}  // namespace Engine

/*
 * Turns a text component into one text run and one quad of the frame's draw list, and picks the
 * pixel size for it. AppendTo asks GetDrawPixelSize, which under best fit searches for the largest
 * size whose measured bitmap fits the rectangle. The measurer is shared by all texts. The last
 * answer is kept in mutable fields, so even the const draw path writes to the object.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/assets/TypeRegistry.h"

namespace Engine {

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Field("Color", &Text::_color)
        .Field("RaycastTarget", &Text::RaycastTarget)
        .Field("Text", &Text::_text)
        .Field("FontSize", &Text::FontSize)
        .Field("Alignment", &Text::Alignment)
        .Field("Outline", &Text::Outline)
        .Field("OutlineColor", &Text::OutlineColor)
        .Field("BestFit", &Text::BestFit)
        .Field("MinFontSize", &Text::MinFontSize);
}

namespace {
Text::Measurer& MeasurerSlot() {
    // Constructed on first use, so a measurer can be installed even during static initialisation.
    static Text::Measurer measurer;
    return measurer;
}
}  // namespace

void Text::SetMeasurer(Measurer measurer) {
    MeasurerSlot() = std::move(measurer);
}

bool Text::HasMeasurer() {
    return static_cast<bool>(MeasurerSlot());
}

int Text::OutlinePixels(float canvasScale) const {
    // A positive outline never rounds away: 0.5 units at scale 0.5 is 0.25 pixels, rounds to 0 and
    // is raised to 1.
    return Outline > 0 ? std::max(1, static_cast<int>(std::lround(Outline * canvasScale))) : 0;
}

int Text::GetDrawPixelSize(float canvasScale) const {
    const int maxPx = std::max(1, static_cast<int>(std::lround(FontSize * canvasScale)));
    const Measurer& measure = MeasurerSlot();
    if (!BestFit || !measure || _text.empty()) return maxPx;
    const Vector2 s = PixelScale();
    const Vector2 size = GetRectTransform().GetSize();
    // The rectangle in pixels of the canvas's own size (the bitmap is drawn at the element's
    // scale on top of that, as a punch grows the text with its rectangle).
    const Vector2 rectPx = canvasScale > 0 ? size * canvasScale : size * s;
    // _fitMaxPx starts at -1 while maxPx is at least 1, so the first call cannot match.
    if (_fitMaxPx == maxPx && _fitRectPx == rectPx && _fitText == _text) return _fitPx;
    // Capped at maxPx, so a MinFontSize above FontSize does not enlarge the text.
    const int minPx =
        std::min(maxPx, std::max(1, static_cast<int>(std::lround(MinFontSize * canvasScale))));
    const int outline = OutlinePixels(canvasScale);
    const TextAlign align = LineAlign(Alignment);
    auto fits = [&](int px) {
        const Vector2 m = measure(_text, px, outline, align);
        return m.x <= rectPx.x + 0.5f && m.y <= rectPx.y + 0.5f;
    };
    int best = minPx;
    if (fits(maxPx)) {
        best = maxPx;
    } else {
        // The largest size in [minPx, maxPx) that fits; minPx when none does.
        int lo = minPx, hi = maxPx - 1;
        // Binary search, relying on sizes above one that overflows overflowing too. With minPx 12,
        // maxPx 32 and 20 the largest that fits, it tries 21, 16, 18, 19, 20 and ends with best at
        // 20.
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            if (fits(mid)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    _fitText = _text;
    _fitMaxPx = maxPx;
    _fitRectPx = rectPx;
    _fitPx = best;
    return best;
}

void Text::AppendTo(UiDrawContext& ctx) const {
    if (_text.empty() || FontSize <= 0) return;
    const Color color = DrawColor(ctx);
    if (color.a <= 0) return;
    UiTextRun run;
    run.Text = _text;
    run.PixelSize = GetDrawPixelSize(ctx.CanvasScale);
    run.OutlinePx = OutlinePixels(ctx.CanvasScale);
    run.OutlineColor = OutlineColor;
    // The outline fades together with the text: an outline alpha of 0.5 under a text alpha of 0.5
    // is drawn at 0.25.
    run.OutlineColor.a *= color.a;
    run.Anchor = Alignment;
    if (ctx.CanvasScale > 0) {
        // Unscaled text keeps exactly its bitmap's size, so it stays pixel-sharp.
        const Vector2 s = PixelScale() / ctx.CanvasScale;
        run.Scale = {std::abs(s.x - 1) < 1e-4f ? 1.0f : s.x,
                     std::abs(s.y - 1) < 1e-4f ? 1.0f : s.y};
    }
    UiQuad q;
    q.Kind = UiQuadKind::Text;
    q.SourceId = GetInstanceId();
    q.Tint = color;
    ScreenCorners(q.Corners);
    // Read before the push, when the size is still the index the run is about to get.
    q.TextIndex = static_cast<int>(ctx.List->Texts.size());
    ctx.List->Texts.push_back(std::move(run));
    ctx.List->Quads.push_back(q);
}

}  // namespace Engine

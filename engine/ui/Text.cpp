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
        .Field("OutlineColor", &Text::OutlineColor);
}

void Text::AppendTo(UiDrawContext& ctx) const {
    if (_text.empty() || FontSize <= 0) return;
    const Color color = DrawColor(ctx);
    if (color.a <= 0) return;
    UiTextRun run;
    run.Text = _text;
    run.PixelSize = std::max(1, static_cast<int>(std::lround(FontSize * ctx.CanvasScale)));
    run.OutlinePx =
        Outline > 0 ? std::max(1, static_cast<int>(std::lround(Outline * ctx.CanvasScale))) : 0;
    run.OutlineColor = OutlineColor;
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
    q.TextIndex = static_cast<int>(ctx.List->Texts.size());
    ctx.List->Texts.push_back(std::move(run));
    ctx.List->Quads.push_back(q);
}

}  // namespace Engine

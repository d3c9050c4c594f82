// Text: a UI text in the UI font (Noto Sans CJK SC Bold, Chinese and Latin), UTF-8, with "\n"
// starting a new line, placed in its rectangle by its alignment and optionally outlined. The
// renderer draws it from the shared glyph atlas, so a new text of known glyphs costs a layout
// and changing colour or alpha costs nothing; text that overflows its rectangle is still
// drawn, unless best fit shrinks it (down to a minimum size) until it fits.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

class Text final : public Graphic {
public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }

    /// Font size in canvas units.
    int FontSize = 32;
    TextAnchor Alignment = TextAnchor::UpperLeft;
    /// Outline width in canvas units; 0: none.
    float Outline = 0;
    Color OutlineColor = Color::Black();
    /// On: the font shrinks, down to MinFontSize, until the text fits its rectangle.
    bool BestFit = false;
    int MinFontSize = 12;

    /// The size in pixels of `text` rasterised at `pixelSize` with an outline of `outlinePx`.
    using Measurer = std::function<Vector2(std::string_view text, int pixelSize, int outlinePx,
                                           TextAlign align)>;
    /// Installs the measurer best fit uses (the renderer installs the UI font's); without one,
    /// best fit draws at FontSize.
    static void SetMeasurer(Measurer measurer);
    static bool HasMeasurer();
    /// The font size in pixels the text is drawn at for a canvas of `canvasScale` pixels per
    /// unit: FontSize, or less where best fit shrinks it.
    int GetDrawPixelSize(float canvasScale) const;

    void AppendTo(UiDrawContext& ctx) const override;

    static void Reflect(TypeBuilder<Text>& t);

private:
    int OutlinePixels(float canvasScale) const;

    std::string _text;
    // The last best-fit answer, kept while text, size and rectangle stay the same.
    mutable std::string _fitText;
    mutable int _fitMaxPx = -1;
    mutable Vector2 _fitRectPx{-1, -1};
    mutable int _fitPx = 0;
};

}  // namespace Engine

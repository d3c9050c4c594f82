// Text: a UI text in the UI font (Noto Sans CJK SC Bold, Chinese and Latin), UTF-8, with "\n"
// starting a new line, placed in its rectangle by its alignment and optionally outlined. The
// text is rasterised once per distinct text and size and then reused, so changing colour or
// alpha costs nothing; text that overflows its rectangle is still drawn.
#pragma once

#include <string>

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

    void AppendTo(UiDrawContext& ctx) const override;

    static void Reflect(TypeBuilder<Text>& t);

private:
    std::string _text;
};

}  // namespace Engine

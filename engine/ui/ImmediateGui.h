// ImmediateGui: labels drawn over everything else, asked for anew every frame. A component
// draws them from a drawer registered with UiSystem::AddGuiDrawer (called in the overlay pass)
// or at any point of the frame. Rectangles are GUI rectangles: screen pixels from the top-left
// corner, y down, so (0, 0, w, 38) is a 38-pixel strip along the top of the screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

struct GuiRect {
    float X = 0, Y = 0, Width = 0, Height = 0;
};

struct GuiLabel {
    GuiRect Rect;
    std::string Text;
    int FontSize = 16;  ///< pixels
    Color TextColor = Color::White();
    TextAnchor Alignment = TextAnchor::UpperLeft;
};

class ImmediateGui {
public:
    /// Draws a label this frame.
    static void Label(const GuiRect& rect, std::string_view text, int fontSize, const Color& color,
                      TextAnchor alignment = TextAnchor::UpperLeft);

    /// Labels of the current frame (the UI system's side).
    static const std::vector<GuiLabel>& FrameLabels();
    static void BeginFrame();
    /// Drops the labels after the first `count` (those of an overlay pass).
    static void TruncateTo(std::size_t count);
};

}  // namespace Engine

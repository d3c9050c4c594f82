// UiDrawList: what the UI draws in one frame, in drawing order (first is bottom), as data a
// GPU pass consumes: quads in screen pixels with a colour and a shape drawn by a distance
// field (rectangle, rounded rectangle, ellipse) and an optional fill mask, text runs that
// the renderer lays out from its glyph atlas, or pictures of a texture the renderer owns (a
// camera's render target), named by an id the UI never reads. Overlay labels come last.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

enum class UiQuadKind : std::uint8_t {
    Rect,
    RoundedRect,
    Circle,
    Text,     ///< a text run (TextIndex) placed in the quad's rectangle
    Texture,  ///< the whole texture TextureId stretched over the quad
};

/// The part of an image left visible by its fill amount. Coordinates are fractions of the
/// whole image's rectangle; FillMin/FillMax give the quad's own corners in that space (a
/// layer of a sprite may cover only part of the image).
struct UiFill {
    bool Enabled = false;
    FillMethod Method = FillMethod::Horizontal;
    int Origin = 0;
    float Amount = 1;
    bool Clockwise = true;
    Vector2 FillMin{0, 0};
    Vector2 FillMax{1, 1};

    /// Whether the point `p` (fractions of the image rectangle) is visible.
    bool Covers(const Vector2& p) const;
};

struct UiTextRun {
    std::string Text;    ///< UTF-8; "\n" breaks lines
    int PixelSize = 16;  ///< font size in screen pixels
    int OutlinePx = 0;   ///< outline width in pixels; 0: none
    Color OutlineColor{0, 0, 0, 1};
    TextAnchor Anchor = TextAnchor::UpperLeft;
    /// The element's own scale (a punch or a pop-in): the bitmap, rasterised at the canvas's
    /// size, is drawn this much larger along the element's axes.
    Vector2 Scale{1, 1};
};

struct UiQuad {
    UiQuadKind Kind = UiQuadKind::Rect;
    /// Screen pixels (origin bottom-left, y up): bottom-left, bottom-right, top-right, top-left
    /// of the shape (for text: of the rectangle the text is placed in).
    Vector2 Corners[4];
    Color Tint{1, 1, 1, 1};  ///< colour with the canvas-group alpha applied
    float RadiusPx = 0;      ///< corner radius of a rounded rectangle
    float BorderPx = 0;      ///< stroke width; 0 fills the shape
    UiFill Fill;
    int TextIndex = -1;           ///< into UiDrawList::Texts
    std::uint64_t TextureId = 0;  ///< a renderer's texture id (Texture quads); 0: none
    std::uint64_t SourceId = 0;   ///< instance id of the component that made the quad

    /// Width and height of the quad in pixels.
    Vector2 SizePx() const;
};

struct UiDrawList {
    std::vector<UiQuad> Quads;
    std::vector<UiTextRun> Texts;
    /// Index of the first quad of the immediate overlay.
    std::size_t OverlayStart = 0;

    void Clear() {
        Quads.clear();
        Texts.clear();
        OverlayStart = 0;
    }
    /// The quad of a text run placed in `quad`'s rectangle for a bitmap of `bitmapSize` pixels
    /// (drawn at the run's scale), following the run's anchor; whole pixels when the rectangle
    /// is not rotated.
    static UiQuad PlaceText(const UiQuad& quad, const UiTextRun& run, const Vector2& bitmapSize);
};

}  // namespace Engine

// GlyphAtlas: the UI font's glyphs packed into shared atlas pages, so that a new or changed
// text (a rolling counter, a "+3" over the head) costs a shaping pass and a cache entry, not a
// rasterised string and a texture of its own. Each glyph is rasterised once per pixel size and
// outline width with the font's hinting, the stroke of an outlined text as a glyph of its own;
// a text is shaped with HarfBuzz (kerning as the font has it), broken at "\n" and aligned per
// line, and becomes a list of glyph quads in the pixels of its block. The block's size and
// placement follow the rasteriser's bitmaps: an outline block is 2 × outline pixels larger and
// is drawn under the plain block, offset by the outline width.
//
// Pages hold coverage only (one byte a pixel); the renderer uploads a page when its version
// changes. Layouts are kept in a fixed set of entries, reused least recently used first, so
// laying out a text allocates nothing; a glyph seen for the first time is rasterised into a
// page (warm the texts a level shows at load, and a running level rasterises nothing). When
// every page is full, the atlas starts over. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/UiTypes.h"

namespace Engine {

/// One glyph image of a laid-out text.
struct GlyphQuad {
    /// Pixels from the block's top-left corner, rows downwards.
    float X = 0, Y = 0, W = 0, H = 0;
    /// Page coordinates of the image (v 0 is the page's top row).
    float U0 = 0, V0 = 0, U1 = 0, V1 = 0;
    int Page = 0;
};

struct TextLayout {
    /// The block in pixels, as a rasterised bitmap of the text would be.
    int Width = 0;
    int Height = 0;
    int Lines = 0;
    std::vector<GlyphQuad> Glyphs;
};

class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;
    static constexpr int kMaxPages = 6;

    /// The shared atlas (its font is the text rasteriser's UI font).
    static GlyphAtlas& Get();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// The layout of `utf8` at `pixelSize` with an outline stroke of `outlinePx` (0: the plain
    /// glyphs). Empty text gives an empty layout. Null when the font is missing (logged once).
    /// The layout stays valid while fewer than kLayoutEntries other texts are laid out.
    const TextLayout* Layout(std::string_view utf8, int pixelSize, int outlinePx = 0,
                             TextAlign align = TextAlign::Left);
    /// Rasterises the glyphs of `utf8` (and of `extra`, e.g. the digits a counter rolls
    /// through) at `pixelSize`, plain and with the outline, ahead of their first drawing.
    void Warm(std::string_view utf8, int pixelSize, int outlinePx, std::string_view extra = {});

    static constexpr std::size_t kLayoutEntries = 1024;

    int GetPageCount() const;
    /// Coverage of page `page`, kPageSize × kPageSize bytes, rows top to bottom.
    const std::uint8_t* GetPagePixels(int page) const;
    /// Changes whenever a glyph lands in the page (or the atlas starts over).
    std::uint64_t GetPageVersion(int page) const;
    std::size_t GetGlyphCount() const;
    /// Glyph images rasterised and texts shaped since start.
    std::uint64_t GetRasterizeCount() const;
    std::uint64_t GetShapeCount() const;
    /// Drops every glyph and layout (the pages stay, empty).
    void Clear();

private:
    GlyphAtlas();
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine

// TextRasterizer: turns UTF-8 text into RGBA bitmaps with the UI font, Noto Sans CJK SC Bold
// (found with fontconfig; "fonts-noto-cjk"). It finds the font the glyph atlas draws with (see
// GlyphAtlas.h), answers the asset checks' glyph questions and rasterises whole texts, the
// reference the atlas's layouts are tested against. Lines break only at "\n" and are aligned left,
// centred or right within the block. Bitmaps are white with the glyph coverage in alpha, so one
// bitmap serves every colour and alpha (the drawing tints it). An outline bitmap holds the stroke
// around the glyphs; it is 2 × outline pixels larger and is drawn under the plain text, offset by
// the outline width. Each distinct text, size, outline and alignment is rasterised once and cached
// (least recently used bitmaps are dropped beyond the cache budget). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/UiTypes.h"

namespace Engine {

struct TextBitmap {
    int Width = 0;
    int Height = 0;
    int Lines = 0;
    /// Width × Height × 4 bytes, rows top to bottom, R G B A.
    std::vector<std::uint8_t> Rgba;
    /// Unique per rasterisation, so a GPU texture can be keyed by it.
    std::uint64_t Id = 0;

    std::uint8_t AlphaAt(int x, int y) const { return Rgba[(std::size_t(y) * Width + x) * 4 + 3]; }
};

/// Where the UI font lives: a font file and the face index inside a collection.
struct FontFace {
    std::string File;
    int Index = 0;
};

class TextRasterizer {
public:
    /// The shared rasteriser.
    static TextRasterizer& Get();
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    /// Finds Noto Sans CJK SC Bold with fontconfig; false with a reason when it is missing.
    static bool FindUiFont(FontFace& face, std::string& error);
    /// Uses this font instead of the one fontconfig finds (platforms without fontconfig).
    void SetFont(FontFace face);

    /// True when the font can be opened; otherwise `error` says why.
    bool IsReady(std::string* error = nullptr);
    /// The UI font's file (found on first call, not opened); false with the reason when it is
    /// missing.
    bool GetFace(FontFace& face, std::string* error = nullptr);

    /// The bitmap of `utf8` at `pixelSize` (the font's size in pixels); with `outlinePx` > 0 the
    /// outline stroke of that width. Empty text gives an empty bitmap. Null when the font is
    /// missing or the text cannot be rendered (logged once per reason).
    std::shared_ptr<const TextBitmap> Render(std::string_view utf8, int pixelSize,
                                             int outlinePx = 0, TextAlign align = TextAlign::Left);

    /// Whether the UI font has a glyph for the character (false when the font is missing).
    bool HasGlyph(char32_t codepoint);

    /// Bytes of bitmap memory kept at most (default 32 MB).
    void SetCacheBudget(std::size_t bytes);
    std::size_t GetCacheBytes() const;
    std::size_t GetCacheCount() const;
    /// Texts actually rasterised (not taken from the cache) since start.
    std::uint64_t GetRasterizeCount() const;
    void ClearCache();

private:
    TextRasterizer();
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine

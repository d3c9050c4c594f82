/*
 * Turns strings into textured quads. Layout first looks in a cache of finished layouts; on a miss
 * it starts the font libraries if needed, gives the text the least recently used entry and runs
 * Compute. Compute shapes each line with HarfBuzz and asks GlyphOf for the images, which FreeType
 * renders once and Place fits into a page. When no page has room, Restart empties them all and
 * marks every layout stale, and Layout computes the text once more. All of this state is shared
 * without a lock, so calls must not overlap.
 */
#include "engine/render/text/GlyphAtlas.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <map>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <hb-ft.h>
#include <hb.h>

#include "engine/core/Log.h"
#include "engine/render/text/TextKey.h"
#include "engine/render/text/TextRasterizer.h"

namespace Engine {

namespace {

// 26.6 fixed point, as FreeType and HarfBuzz give positions.
int Floor26(long v) {
    // Masking rounds toward minus infinity where plain division would round toward zero: -1 gives
    // -1, not 0.
    return static_cast<int>((v & -64) / 64);
}
// Any fraction rounds up: 65, just over one pixel, gives 2.
int Ceil26(long v) {
    return static_cast<int>(((v + 63) & -64) / 64);
}

// Empty texels around each image, so that filtering and the smaller mip levels do not reach
// into a neighbour.
constexpr int kPadding = 2;
// The layout cache's keys hold texts up to this long without growing.
constexpr std::size_t kKeyReserve = 48;
constexpr std::size_t kGlyphReserve = 24;

// Left and Top place the image relative to the pen on the baseline, Top counting upward. Page
// stays -1 for a glyph without ink, such as a space.
struct Glyph {
    int Left = 0, Top = 0, Width = 0, Rows = 0;
    int Page = -1, X = 0, Y = 0;
};

// Plain handles that are copied into the Fonts map; Impl's destructor frees them, not this struct.
// The metrics are whole pixels.
struct Font {
    FT_Face Face = nullptr;
    hb_font_t* Hb = nullptr;
    int Ascent = 0, Height = 0, LineSkip = 0;
};

// Images are packed in shelves, rows filled from left to right. Only the lowest shelf is open:
// CursorX is its next free column and ShelfHeight its tallest image so far.
struct Page {
    std::vector<std::uint8_t> Pixels;
    int ShelfY = 0, ShelfHeight = 0, CursorX = 0;
    std::uint64_t Version = 0;
};

}  // namespace

struct GlyphAtlas::Impl {
    // The key is held here as well as in Index, so that the entry at the back of the list can find
    // its own map node.
    struct Entry {
        TextKey Key;
        TextLayout Layout;
    };

    bool Started = false;
    std::string Error;
    bool LoggedFailure = false;
    FontFace Face;
    // The font file, mapped once: every size's face reads it (a face opened from the file's
    // name maps the whole file again, and the CJK font is 20 MB).
    const FT_Byte* FontData = nullptr;
    std::size_t FontSize = 0;
    FT_Library Library = nullptr;
    FT_Stroker Stroker = nullptr;
    hb_buffer_t* Buffer = nullptr;
    std::map<int, Font> Fonts;  // by pixel size
    std::unordered_map<std::uint64_t, Glyph> Glyphs;
    std::vector<Page> Pages;
    std::uint64_t Version = 0;  // grows with every change of any page
    bool Restarted = false;     // the atlas started over during the current layout
    std::uint64_t Rasterized = 0, Shaped = 0;
    // Every entry exists from the start, keyed by a text no caller lays out, so that a miss
    // reuses the least recently used entry's storage and its map node.
    std::list<Entry> Lru;  // most recently used first
    // The stored iterators stay good while entries move, because splicing a list relinks its nodes
    // without copying them.
    std::unordered_map<TextKey, std::list<Entry>::iterator, TextKeyHash> Index;
    // Filled anew for each request, so a text that fits its storage is looked up without
    // allocating.
    TextKey Lookup;
    // A line's glyph ids and pen positions before they are placed.
    struct Pen {
        // Points into Glyphs, whose elements stay put as the map grows. Only Restart removes them,
        // which is why Compute gives up as soon as it sees Restarted.
        const Glyph* Plain;
        int X, Y;
        std::uint32_t Index;
    };
    std::vector<Pen> Pens;
    // One element per line, in step with each other.
    std::vector<int> LineWidths, LineMins;

    Impl() {
        Index.reserve(kLayoutEntries * 2);
        for (std::size_t i = 0; i < kLayoutEntries; ++i) {
            Entry& e = Lru.emplace_back();
            e.Key.Text.reserve(kKeyReserve);
            e.Key.Text = "\x01";
            e.Key.Text += std::to_string(i);
            e.Layout.Glyphs.reserve(kGlyphReserve);
            Index.emplace(e.Key, std::prev(Lru.end()));
        }
        Lookup.Text.reserve(kKeyReserve);
        Glyphs.reserve(4096);
        Pens.reserve(256);
        LineWidths.reserve(16);
        LineMins.reserve(16);
    }

    // The order matters: HarfBuzz fonts use the faces, the faces and the stroker use the library,
    // and the faces read the mapped file, so the mapping goes last.
    ~Impl() {
        for (auto& [px, f] : Fonts) {
            if (f.Hb) hb_font_destroy(f.Hb);
            if (f.Face) FT_Done_Face(f.Face);
        }
        if (Buffer) hb_buffer_destroy(Buffer);
        if (Stroker) FT_Stroker_Done(Stroker);
        if (Library) FT_Done_FreeType(Library);
        if (FontData) munmap(const_cast<FT_Byte*>(FontData), FontSize);
    }

    bool MapFont() {
        const int fd = open(Face.File.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || fstat(fd, &st) != 0 || st.st_size <= 0) {
            if (fd >= 0) close(fd);
            Error = "cannot read the UI font " + Face.File;
            return false;
        }
        void* data =
            mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        // The mapping stays valid after its descriptor is closed.
        close(fd);
        if (data == MAP_FAILED) {
            Error = "cannot read the UI font " + Face.File;
            return false;
        }
        FontData = static_cast<const FT_Byte*>(data);
        FontSize = static_cast<std::size_t>(st.st_size);
        return true;
    }

    // Does its work once. Later calls only report whether an error has been recorded.
    bool Start() {
        if (Started) return Error.empty();
        // Set before the attempt, so a failed start is not tried again for each text.
        Started = true;
        if (!TextRasterizer::Get().GetFace(Face, &Error)) return false;
        if (!MapFont()) return false;
        if (FT_Init_FreeType(&Library) != 0) {
            Error = "FreeType failed to start";
            return false;
        }
        if (FT_Stroker_New(Library, &Stroker) != 0) {
            Error = "FreeType's stroker failed to start";
            return false;
        }
        Buffer = hb_buffer_create();
        return true;
    }

    // Opens a face per pixel size on first use. The returned pointer stays good, since a std::map
    // does not move its elements.
    Font* FontOfSize(int px) {
        if (auto it = Fonts.find(px); it != Fonts.end()) return &it->second;
        Font f;
        // FreeType reads the bytes in place, without a copy of its own.
        if (FT_New_Memory_Face(Library, FontData, static_cast<FT_Long>(FontSize), Face.Index,
                               &f.Face) != 0) {
            Error = "cannot open the UI font " + Face.File;
            return nullptr;
        }
        // The size and metrics as the rasteriser sets them (72 dpi: points are pixels).
        FT_Set_Char_Size(f.Face, 0, px * 64, 0, 0);
        const FT_Fixed scale = f.Face->size->metrics.y_scale;
        // FT_MulFix turns font units into 26.6 pixels. At 20 px with 1000 units to the em, an
        // ascender of 930 becomes 1190, or 18.6 pixels, and rounds up to 19.
        f.Ascent = Ceil26(FT_MulFix(f.Face->ascender, scale));
        f.Height = Ceil26(FT_MulFix(f.Face->ascender - f.Face->descender, scale));
        f.LineSkip = Ceil26(FT_MulFix(f.Face->height, scale));
        // Made after the size is set, because the HarfBuzz font takes its scale from the face at
        // creation.
        f.Hb = hb_ft_font_create_referenced(f.Face);
        // The same flags as in GlyphOf, so the advances fit the images that are drawn.
        hb_ft_font_set_load_flags(f.Hb, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL);
        return &Fonts.emplace(px, f).first->second;
    }

    static std::uint64_t GlyphKey(std::uint32_t index, int px, int outline) {
        // The glyph index takes the low 32 bits, the size the next 16 and the outline the top 16;
        // the masks keep each out of its neighbour.
        return std::uint64_t(index) | (std::uint64_t(px & 0xFFFF) << 32) |
               (std::uint64_t(outline & 0xFFFF) << 48);
    }

    /// Starts over with empty pages; every layout is dropped.
    void Restart() {
        // Every Glyph pointer handed out before dies here, and so do the texture coordinates in
        // finished layouts.
        Glyphs.clear();
        for (Page& p : Pages) {
            std::fill(p.Pixels.begin(), p.Pixels.end(), std::uint8_t(0));
            p.ShelfY = p.ShelfHeight = p.CursorX = 0;
            // The pages keep their storage, but a new version shows that their pixels have
            // changed.
            p.Version = ++Version;
        }
        // Keys stay as they are, so the index stays whole; the layouts are laid out anew.
        for (Entry& e : Lru) {
            e.Layout.Glyphs.clear();
            // A width of -1 marks a stale layout. Zero cannot serve, as it is the valid width of
            // an empty text.
            e.Layout.Width = -1;
        }
        Restarted = true;
    }

    /// Room for a w × h image: its page and top-left texel; false when every page is full.
    bool Place(int w, int h, int& page, int& x, int& y) {
        // A 10 × 12 image takes a 12 × 14 cell and sits one texel in from its corner, so two
        // neighbours have two empty texels between them.
        const int pw = w + kPadding, ph = h + kPadding;
        if (pw > kPageSize || ph > kPageSize) return false;
        for (int i = 0; i < static_cast<int>(Pages.size()); ++i) {
            Page& p = Pages[i];
            // The image does not fit beside the last one, so the shelf is closed and the next
            // begins below its tallest image.
            if (p.CursorX + pw > kPageSize) {
                p.ShelfY += p.ShelfHeight;
                p.ShelfHeight = 0;
                p.CursorX = 0;
            }
            // A page too full for this image may still take a lower one later, so it is not ruled
            // out for good.
            if (p.ShelfY + ph > kPageSize) continue;
            page = i;
            x = p.CursorX + kPadding / 2;
            y = p.ShelfY + kPadding / 2;
            p.CursorX += pw;
            // The shelf can still grow, as nothing lies below it yet.
            p.ShelfHeight = std::max(p.ShelfHeight, ph);
            return true;
        }
        if (static_cast<int>(Pages.size()) >= kMaxPages) return false;
        Page& p = Pages.emplace_back();
        p.Pixels.assign(std::size_t(kPageSize) * kPageSize, 0);
        // Goes one level deep at most: any image that passed the size check fits on the new, empty
        // page.
        return Place(w, h, page, x, y);
    }

    /// The glyph `index` of `font` at `px` with an `outline` stroke, rasterised on first use.
    const Glyph* GlyphOf(Font& font, int px, int outline, std::uint32_t index) {
        // A null result means the glyph could not be made. It is not cached, so the next request
        // tries again.
        const std::uint64_t key = GlyphKey(index, px, outline);
        if (auto it = Glyphs.find(key); it != Glyphs.end()) return &it->second;
        if (FT_Load_Glyph(font.Face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0)
            return nullptr;
        Glyph g;
        FT_Glyph stroked = nullptr;
        const FT_Bitmap* bitmap = nullptr;
        if (outline > 0) {
            if (FT_Get_Glyph(font.Face->glyph, &stroked) != 0) return nullptr;
            // The radius is in 26.6 units and reaches `outline` pixels to each side of the
            // contour; Compute widens the layout to match.
            FT_Stroker_Set(Stroker, outline * 64, FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            // The final 1 lets each call replace the glyph and free the old one. On failure
            // `stroked` still holds the last good glyph, which has to be freed.
            if (FT_Glyph_Stroke(&stroked, Stroker, 1) != 0 ||
                FT_Glyph_To_Bitmap(&stroked, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
                FT_Done_Glyph(stroked);
                return nullptr;
            }
            const auto* b = reinterpret_cast<FT_BitmapGlyph>(stroked);
            g.Left = b->left;
            g.Top = b->top;
            bitmap = &b->bitmap;
        } else {
            // This renders into the face's single slot, which the next load overwrites, so the
            // pixels are copied out below at once.
            if (FT_Render_Glyph(font.Face->glyph, FT_RENDER_MODE_NORMAL) != 0) return nullptr;
            g.Left = font.Face->glyph->bitmap_left;
            g.Top = font.Face->glyph->bitmap_top;
            bitmap = &font.Face->glyph->bitmap;
        }
        g.Width = static_cast<int>(bitmap->width);
        g.Rows = static_cast<int>(bitmap->rows);
        bool ok = true;
        // A glyph without ink takes no room but is still cached, so it is not loaded again.
        if (g.Width > 0 && g.Rows > 0) {
            if (!Place(g.Width, g.Rows, g.Page, g.X, g.Y)) {
                // `g` is a local not yet in the map, so it survives the restart and can be placed
                // on the emptied pages.
                Restart();
                ok = Place(g.Width, g.Rows, g.Page, g.X, g.Y);
            }
            if (ok) {
                Page& p = Pages[g.Page];
                // Copied row by row, because the bitmap's pitch and the page's width differ.
                for (int row = 0; row < g.Rows; ++row)
                    std::memcpy(&p.Pixels[std::size_t(g.Y + row) * kPageSize + g.X],
                                bitmap->buffer + std::ptrdiff_t(row) * bitmap->pitch,
                                std::size_t(g.Width));
                p.Version = ++Version;
            }
        }
        // For an outlined glyph `bitmap` points into `stroked`, so it is freed only after the
        // copy.
        if (stroked) FT_Done_Glyph(stroked);
        if (!ok) return nullptr;
        ++Rasterized;
        return &Glyphs.emplace(key, g).first->second;
    }

    /// Lays `key` out into `out`; false when the font fails.
    bool Compute(const TextKey& key, TextLayout& out) {
        out.Glyphs.clear();
        out.Width = out.Height = 0;
        out.Lines = 0;
        // An empty text is a valid layout of size zero, not a failure.
        if (key.Text.empty()) return true;
        Font* font = FontOfSize(key.PixelSize);
        if (!font) return false;
        ++Shaped;
        const std::string_view text = key.Text;
        const int o = key.Outline;
        Pens.clear();
        LineWidths.clear();
        LineMins.clear();
        // Shape each line; its width reaches from the leftmost ink (or the pen's start) to the
        // rightmost ink (or the pen's end), of the plain glyphs.
        std::size_t lineStart = 0;
        const hb_feature_t kern{HB_TAG('k', 'e', 'r', 'n'), 1, HB_FEATURE_GLOBAL_START,
                                HB_FEATURE_GLOBAL_END};
        // Runs once more than there are newlines, so "a\n" has two lines, the second empty.
        for (;;) {
            const std::size_t nl = text.find('\n', lineStart);
            const std::string_view line =
                text.substr(lineStart, nl == std::string_view::npos ? nl : nl - lineStart);
            hb_buffer_clear_contents(Buffer);
            // One script for every text, as the rasteriser shapes: a digit is the same glyph
            // after a letter as after a Chinese character.
            hb_buffer_set_direction(Buffer, HB_DIRECTION_LTR);
            hb_buffer_set_script(Buffer, HB_SCRIPT_UNKNOWN);
            hb_buffer_add_utf8(Buffer, line.data(), static_cast<int>(line.size()), 0,
                               static_cast<int>(line.size()));
            // Direction and script are already set, so this only fills in the language.
            hb_buffer_guess_segment_properties(Buffer);
            hb_shape(font->Hb, Buffer, &kern, 1);
            unsigned count = 0;
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(Buffer, &count);
            const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(Buffer, &count);
            long x = 0;
            int minX = 0, maxX = 0;
            const int lineIndex = static_cast<int>(LineWidths.size());
            for (unsigned i = 0; i < count; ++i) {
                // Widths and pens come from the plain glyphs even for an outlined text, so that
                // its two layouts line up when one is drawn over the other.
                const Glyph* g = GlyphOf(*font, key.PixelSize, 0, info[i].codepoint);
                if (Restarted) return false;
                // The sum stays in 26.6 and only the pen is rounded, so errors do not add up:
                // advances of 10.5 put the pens at 0, 10 and 21.
                const int penX = Floor26(x + pos[i].x_offset);
                const int penY =
                    lineIndex * font->LineSkip + font->Ascent - Floor26(pos[i].y_offset);
                x += pos[i].x_advance;
                // A glyph that failed is left out, but its advance has been counted, so the rest
                // of the line keeps its place.
                if (!g) continue;
                if (g->Width > 0) {
                    minX = std::min(minX, penX + g->Left);
                    maxX = std::max(maxX, penX + g->Left + g->Width);
                }
                Pens.push_back({g, penX, penY, info[i].codepoint});
            }
            // Counts the pen's end as well as the ink, so trailing spaces add to the width.
            maxX = std::max(maxX, Floor26(x));
            LineWidths.push_back(maxX - minX);
            LineMins.push_back(minX);
            // Marks where the line's pens end.
            Pens.push_back({nullptr, 0, 0, 0});
            if (nl == std::string_view::npos) break;
            lineStart = nl + 1;
        }
        out.Lines = static_cast<int>(LineWidths.size());
        const int width = *std::max_element(LineWidths.begin(), LineWidths.end());
        out.Width = width + 2 * o;
        // Two lines with a skip of 24, a height of 22 and an outline of 2 make 24 + 22 + 4 = 50.
        out.Height = (out.Lines - 1) * font->LineSkip + font->Height + 2 * o;
        int line = 0;
        for (const Pen& p : Pens) {
            if (!p.Plain) {
                ++line;
                continue;
            }
            // Moves the line's leftmost ink to 0: ink that starts at -1 shifts everything right by
            // 1. A centred line of 61 in a width of 100 then moves 39 / 2 = 19 more.
            int offset = -LineMins[line];
            if (key.Align == TextAlign::Center) offset += (width - LineWidths[line]) / 2;
            if (key.Align == TextAlign::Right) offset += width - LineWidths[line];
            const Glyph* g = p.Plain;
            if (o > 0) {
                // Stroked images are fetched only now, and this too can restart the atlas and void
                // the remaining pens.
                g = GlyphOf(*font, key.PixelSize, o, p.Index);
                if (Restarted) return false;
                if (!g) continue;
            }
            if (g->Width <= 0 || g->Rows <= 0 || g->Page < 0) continue;
            GlyphQuad q;
            // The stroked image's Left is already smaller by about the outline. Adding `o` brings
            // it back inside the widened layout, so nothing starts left of 0.
            q.X = static_cast<float>(offset + p.X + g->Left + o);
            // Top counts upward from the baseline while the layout's y runs down, hence the minus.
            q.Y = static_cast<float>(p.Y - g->Top + o);
            q.W = static_cast<float>(g->Width);
            q.H = static_cast<float>(g->Rows);
            constexpr float kInv = 1.0f / kPageSize;
            q.U0 = g->X * kInv;
            q.V0 = g->Y * kInv;
            q.U1 = (g->X + g->Width) * kInv;
            q.V1 = (g->Y + g->Rows) * kInv;
            q.Page = g->Page;
            out.Glyphs.push_back(q);
        }
        return true;
    }
};

GlyphAtlas& GlyphAtlas::Get() {
    static GlyphAtlas instance;
    return instance;
}

GlyphAtlas::GlyphAtlas() : _impl(std::make_unique<Impl>()) {}
GlyphAtlas::~GlyphAtlas() = default;

// The result points into the cache. It holds until its entry goes to another text or the atlas
// restarts, so callers should not keep it across later calls.
const TextLayout* GlyphAtlas::Layout(std::string_view utf8, int pixelSize, int outlinePx,
                                     TextAlign align) {
    Impl& m = *_impl;
    if (pixelSize <= 0) return nullptr;
    TextKey& key = m.Lookup;
    key.Text.assign(utf8);
    key.PixelSize = pixelSize;
    // Negative outlines count as 0 and so share the entry of the plain text.
    key.Outline = std::max(0, outlinePx);
    key.Align = align;
    if (auto it = m.Index.find(key); it != m.Index.end()) {
        // A stale entry moves to the front too, and is then laid out again in its own slot below.
        m.Lru.splice(m.Lru.begin(), m.Lru, it->second);
        if (it->second->Layout.Width >= 0) return &it->second->Layout;
    }
    if (!m.Start()) {
        if (!m.LoggedFailure) {
            Log::Error("no text can be drawn: {}", m.Error);
            m.LoggedFailure = true;
        }
        return nullptr;
    }
    // The least recently used entry takes the text: its map node is re-keyed in place.
    auto it = m.Index.find(key);
    if (it == m.Index.end()) {
        // The node has to be taken out under its old key, before the entry's key is overwritten.
        auto node = m.Index.extract(m.Lru.back().Key);
        m.Lru.splice(m.Lru.begin(), m.Lru, std::prev(m.Lru.end()));
        node.key().Text.assign(key.Text);
        node.key().PixelSize = key.PixelSize;
        node.key().Outline = key.Outline;
        node.key().Align = key.Align;
        // The entry's key and the node's must stay equal, or a later extract would not find the
        // node.
        m.Lru.front().Key = node.key();
        node.mapped() = m.Lru.begin();
        it = m.Index.insert(std::move(node)).position;
    }
    Impl::Entry& entry = *it->second;
    // Cleared first, since a failed layout can leave the flag set.
    m.Restarted = false;
    bool ok = m.Compute(entry.Key, entry.Layout);
    // The atlas started over while this text was laid out: its glyphs land in the new pages.
    if (!ok && m.Restarted) {
        // Tried only once more: a text that fills even freshly emptied pages counts as failed.
        m.Restarted = false;
        ok = m.Compute(entry.Key, entry.Layout);
    }
    if (!ok) {
        // The entry keeps its key but is marked stale, so asking for the text again repeats the
        // attempt.
        entry.Layout.Glyphs.clear();
        entry.Layout.Width = -1;
        if (!m.LoggedFailure) {
            Log::Error("text could not be laid out (\"{}\"): {}", key.Text, m.Error);
            m.LoggedFailure = true;
        }
        return nullptr;
    }
    return &entry.Layout;
}

// Lays texts out for the side effect of filling the pages. The layouts may be dropped from the
// cache later, while the glyphs stay until a restart.
void GlyphAtlas::Warm(std::string_view utf8, int pixelSize, int outlinePx, std::string_view extra) {
    auto warm = [&](std::string_view text) {
        if (text.empty()) return;
        Layout(text, pixelSize, 0);
        if (outlinePx > 0) Layout(text, pixelSize, outlinePx);
    };
    warm(utf8);
    warm(extra);
    // Each extra character alone too: shaping may pick another form of a glyph by its
    // neighbours.
    for (std::size_t i = 0; i < extra.size();) {
        // Finds the end of one UTF-8 character: continuation bytes have the form 10xxxxxx, so the
        // bytes C3 A9 give n = 2.
        std::size_t n = 1;
        while (i + n < extra.size() && (static_cast<unsigned char>(extra[i + n]) & 0xC0) == 0x80)
            ++n;
        warm(extra.substr(i, n));
        i += n;
    }
}

int GlyphAtlas::GetPageCount() const {
    return static_cast<int>(_impl->Pages.size());
}

const std::uint8_t* GlyphAtlas::GetPagePixels(int page) const {
    return _impl->Pages.at(page).Pixels.data();
}

// A caller that remembers the version it last uploaded can tell from this whether the page has
// changed.
std::uint64_t GlyphAtlas::GetPageVersion(int page) const {
    return _impl->Pages.at(page).Version;
}

std::size_t GlyphAtlas::GetGlyphCount() const {
    return _impl->Glyphs.size();
}

std::uint64_t GlyphAtlas::GetRasterizeCount() const {
    return _impl->Rasterized;
}

// Counts runs of Compute on non-empty texts, not lines; a run repeated after a restart counts
// again.
std::uint64_t GlyphAtlas::GetShapeCount() const {
    return _impl->Shaped;
}

void GlyphAtlas::Clear() {
    _impl->Restart();
    // No layout is under way here, so there is nobody to tell about the restart.
    _impl->Restarted = false;
}

}  // namespace Engine

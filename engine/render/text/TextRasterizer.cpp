/*
 * Draws text with SDL_ttf and keeps the resulting bitmaps in a least recently used cache. A
 * request is first looked up by its key; on a miss the font file is located, SDL_ttf started, the
 * font opened at the wanted size, and the new bitmap stored before old ones are evicted. Font
 * handles and the last font error are shared by all calls. Such an error is kept and stops further
 * rasterising until another font is set, while bitmaps already cached are still handed out.
 */
#include "engine/render/text/TextRasterizer.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <map>
#include <tuple>
#include <unordered_map>

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "engine/core/Log.h"
#include "engine/render/text/TextKey.h"

namespace Engine {

namespace {

constexpr const char* kUiFontFamily = "Noto Sans CJK SC";

}  // namespace

// Lru owns the entries and Index points into it, so the two and Bytes must change together. List
// iterators survive splicing and insertion, which is what lets Index store them.
struct TextRasterizer::Impl {
    struct Entry {
        TextKey Key;
        std::shared_ptr<const TextBitmap> Bitmap;
    };

    FontFace Face;
    bool FaceChosen = false;
    bool TtfReady = false;
    std::string Error;
    std::map<int, TTF_Font*> Fonts;  // by pixel size
    std::list<Entry> Lru;            // most recently used first
    std::unordered_map<TextKey, std::list<Entry>::iterator, TextKeyHash> Index;
    TextKey Lookup;  // the key being looked up, kept so that a cache hit allocates nothing
    // Sum of the Rgba sizes of the cached entries; keys and list nodes are not counted.
    std::size_t Bytes = 0;
    // 32 << 20 is 33,554,432 bytes, enough for 256 bitmaps of 512 × 64 pixels at 4 bytes each.
    std::size_t Budget = 32u << 20;
    // Starts at 1, so the default Id of 0 never belongs to a bitmap made here.
    std::uint64_t NextId = 1;
    std::uint64_t Rasterized = 0;
    bool LoggedFailure = false;

    // Fonts must be closed while SDL_ttf is still running, hence before TTF_Quit.
    ~Impl() {
        for (auto& [size, font] : Fonts)
            TTF_CloseFont(font);
        if (TtfReady) TTF_Quit();
    }

    // Each step runs until it has succeeded once and is then skipped. A stored Error
    // short-circuits the call, so a missing font is not searched for again on every text.
    bool Prepare() {
        if (!Error.empty()) return false;
        if (!FaceChosen) {
            std::string why;
            if (!FindUiFont(Face, why)) {
                Error = why;
                return false;
            }
            FaceChosen = true;
        }
        if (!TtfReady) {
            if (TTF_Init() != 0) {
                Error = std::string("SDL_ttf failed to start: ") + TTF_GetError();
                return false;
            }
            TtfReady = true;
        }
        return true;
    }

    // Needs a successful Prepare first. Handles stay open per size until SetFont or destruction.
    // SDL_ttf takes a point size at 72 DPI, so points equal pixels here.
    TTF_Font* FontOfSize(int px) {
        if (auto it = Fonts.find(px); it != Fonts.end()) return it->second;
        TTF_Font* f = TTF_OpenFontIndex(Face.File.c_str(), px, Face.Index);
        if (!f) {
            Error = "cannot open the UI font " + Face.File + " (face " +
                    std::to_string(Face.Index) + "): " + TTF_GetError();
            return nullptr;
        }
        Fonts[px] = f;
        return f;
    }

    void Evict() {
        // The newest entry stays even when it alone exceeds the budget, so a huge text is still
        // cached. Callers holding an evicted bitmap keep it alive through their shared_ptr.
        while (Bytes > Budget && Lru.size() > 1) {
            const Entry& last = Lru.back();
            Bytes -= last.Bitmap->Rgba.size();
            Index.erase(last.Key);
            Lru.pop_back();
        }
    }

    std::shared_ptr<const TextBitmap> Rasterize(const TextKey& key) {
        auto bitmap = std::make_shared<TextBitmap>();
        bitmap->Id = NextId++;
        bitmap->Lines = 1 + static_cast<int>(std::count(key.Text.begin(), key.Text.end(), '\n'));
        // SDL_ttf treats text of zero width as an error, so empty text returns early with zero
        // size and zero lines; otherwise "a\nb" counts two.
        if (key.Text.empty()) {
            bitmap->Lines = 0;
            return bitmap;
        }
        TTF_Font* font = FontOfSize(key.PixelSize);
        if (!font) return nullptr;
        TTF_SetFontOutline(font, key.Outline);
        TTF_SetFontWrappedAlign(font, key.Align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                      : key.Align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                      : TTF_WRAPPED_ALIGN_LEFT);
        // Wrap length 0: lines break at "\n" only.
        SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, key.Text.c_str(),
                                                               SDL_Color{255, 255, 255, 255}, 0);
        // The outline is state of the font handle, which other texts of this size share. Resetting
        // it before the failure test leaves the handle plain on both paths.
        TTF_SetFontOutline(font, 0);
        if (!rendered) {
            if (!LoggedFailure) {
                Log::Error("text could not be rasterised (\"{}\"): {}", key.Text, TTF_GetError());
                LoggedFailure = true;
            }
            return nullptr;
        }
        // On a little-endian machine this packed format lies in memory as R, G, B, A, the order
        // TextBitmap promises.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(rendered);
        if (!rgba) {
            Log::Error("text surface conversion failed: {}", SDL_GetError());
            return nullptr;
        }
        bitmap->Width = rgba->w;
        bitmap->Height = rgba->h;
        bitmap->Rgba.resize(std::size_t(rgba->w) * rgba->h * 4);
        SDL_LockSurface(rgba);
        const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
        // A surface row may be padded, so pitch can exceed width × 4. Copying row by row drops the
        // padding, and AlphaAt relies on tightly packed rows.
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(&bitmap->Rgba[std::size_t(y) * rgba->w * 4],
                        src + std::size_t(y) * rgba->pitch, std::size_t(rgba->w) * 4);
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        ++Rasterized;
        return bitmap;
    }
};

TextRasterizer& TextRasterizer::Get() {
    static TextRasterizer instance;
    return instance;
}

TextRasterizer::TextRasterizer() : _impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
TextRasterizer::~TextRasterizer() = default;

bool TextRasterizer::FindUiFont(FontFace& face, std::string& error) {
    if (!FcInit()) {
        error = "fontconfig failed to start";
        return false;
    }
    const std::string query = std::string(kUiFontFamily) + ":style=Bold";
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(query.c_str()));
    // Both substitutions have to be applied to the pattern before FcFontMatch is called.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    bool ok = false;
    if (match) {
        // fontconfig always offers some font: accept only the family asked for, in bold.
        bool family = false;
        FcChar8* name = nullptr;
        // A font can list several family names, so all of them are compared.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
            if (std::strcmp(reinterpret_cast<const char*>(name), kUiFontFamily) == 0) family = true;
        int weight = 0;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcChar8* file = nullptr;
        int index = 0;
        // Weights above bold pass as well.
        if (family && weight >= FC_WEIGHT_BOLD &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // The string belongs to the match pattern, so it is copied before that pattern is
            // destroyed.
            face.File = reinterpret_cast<const char*>(file);
            face.Index = index;
            ok = true;
        }
        FcPatternDestroy(match);
    }
    // The font's file is all we need from fontconfig: release its caches and configuration.
    FcFini();
    if (!ok)
        error = std::string("the UI font \"") + kUiFontFamily +
                "\" Bold is not installed (Debian package fonts-noto-cjk)";
    return ok;
}

// The size of 32 is arbitrary for the answer, as the character map does not depend on it. False
// can also mean that the font failed to open.
bool TextRasterizer::HasGlyph(char32_t codepoint) {
    if (!_impl->Prepare()) return false;
    TTF_Font* font = _impl->FontOfSize(32);
    return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(codepoint)) != 0;
}

// Clears the stored error so that Prepare can succeed again, and the cache because its bitmaps
// show the previous font. The new file is not opened here; a bad path shows up at the first use.
void TextRasterizer::SetFont(FontFace face) {
    for (auto& [size, font] : _impl->Fonts)
        TTF_CloseFont(font);
    _impl->Fonts.clear();
    _impl->Face = std::move(face);
    _impl->FaceChosen = true;
    _impl->Error.clear();
    ClearCache();
}

// Opening one size tests the file itself, which Prepare alone does not.
bool TextRasterizer::IsReady(std::string* error) {
    bool ok = _impl->Prepare() && _impl->FontOfSize(16) != nullptr;
    if (!ok && error) *error = _impl->Error;
    return ok;
}

bool TextRasterizer::GetFace(FontFace& face, std::string* error) {
    // Finding the file is enough: who asks opens it himself.
    if (!_impl->Prepare()) {
        if (error) *error = _impl->Error;
        return false;
    }
    face = _impl->Face;
    return true;
}

std::shared_ptr<const TextBitmap> TextRasterizer::Render(std::string_view utf8, int pixelSize,
                                                         int outlinePx, TextAlign align) {
    Impl& m = *_impl;
    if (pixelSize <= 0) return nullptr;
    TextKey& key = m.Lookup;
    key.Text.assign(utf8);
    key.PixelSize = pixelSize;
    // Negative widths share the entry of the plain text.
    key.Outline = std::max(0, outlinePx);
    key.Align = align;
    if (auto it = m.Index.find(key); it != m.Index.end()) {
        // Moves the node to the front without copying it, so the iterator in Index stays valid.
        m.Lru.splice(m.Lru.begin(), m.Lru, it->second);
        return it->second->Bitmap;
    }
    if (!m.Prepare()) {
        if (!m.LoggedFailure) {
            Log::Error("no text can be drawn: {}", m.Error);
            m.LoggedFailure = true;
        }
        return nullptr;
    }
    auto bitmap = m.Rasterize(key);
    // Failures are not cached; the same text is tried again on the next call.
    if (!bitmap) return nullptr;
    // Goes in at the front before Evict runs, since eviction takes from the back.
    m.Lru.push_front({key, bitmap});
    m.Index[key] = m.Lru.begin();
    m.Bytes += bitmap->Rgba.size();
    m.Evict();
    return bitmap;
}

void TextRasterizer::SetCacheBudget(std::size_t bytes) {
    _impl->Budget = bytes;
    _impl->Evict();
}

std::size_t TextRasterizer::GetCacheBytes() const {
    return _impl->Bytes;
}

std::size_t TextRasterizer::GetCacheCount() const {
    return _impl->Lru.size();
}

std::uint64_t TextRasterizer::GetRasterizeCount() const {
    return _impl->Rasterized;
}

// Ids and the rasterise count carry on, so a bitmap made later never reuses an Id a caller may
// still hold.
void TextRasterizer::ClearCache() {
    _impl->Lru.clear();
    _impl->Index.clear();
    _impl->Bytes = 0;
}

}  // namespace Engine

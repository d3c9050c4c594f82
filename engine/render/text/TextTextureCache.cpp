/*
 * Uploads text bitmaps to GL textures on first request and frees them once their bitmaps are gone.
 * Get fills _entries and adds to _bytes; Sweep and Clear take both down again. GL is touched only
 * while the context seen at construction is current: after that, Get returns 0 and the other two
 * drop just the records.
 */
#include "engine/render/text/TextTextureCache.h"

namespace Engine {

TextTextureCache::TextTextureCache() : _generation(Gl::ContextGeneration()) {}

TextTextureCache::~TextTextureCache() {
    Clear();
}

bool TextTextureCache::ContextAlive() const {
    // A texture name from an old context could belong to another owner in the new one, so it must
    // not be deleted there.
    return Gl::IsReady() && Gl::ContextGeneration() == _generation;
}

GLuint TextTextureCache::Get(const std::shared_ptr<const TextBitmap>& bitmap, bool mipmaps) {
    if (!bitmap || bitmap->Width <= 0 || bitmap->Height <= 0 || !ContextAlive()) return 0;
    // A new id gets an entry with Texture 0, meaning not uploaded yet; the checks above keep
    // unusable bitmaps from leaving such entries.
    Entry& e = _entries[bitmap->Id];
    if (e.Texture) {
        if (mipmaps && !e.Mipmaps) {
            glBindTexture(GL_TEXTURE_2D, e.Texture);
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            e.Mipmaps = true;
        }
        return e.Texture;
    }
    e.Source = bitmap;
    e.Bytes = bitmap->Rgba.size();
    e.Mipmaps = mipmaps;
    _bytes += e.Bytes;
    glGenTextures(1, &e.Texture);
    glBindTexture(GL_TEXTURE_2D, e.Texture);
    // RGBA rows are multiples of 4 bytes (width 3 gives 12), so this alignment adds no padding;
    // row length 0 means the width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bitmap->Width, bitmap->Height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, bitmap->Rgba.data());
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    // Canvas text lands on whole pixels, where linear filtering reproduces the bitmap exactly;
    // it only blends when text is scaled or turned.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return e.Texture;
}

void TextTextureCache::Sweep(const TextRasterizer& rasterizer, bool full) {
    const std::size_t count = rasterizer.GetCacheCount();
    const std::size_t bytes = rasterizer.GetCacheBytes();
    // Catches a bitmap replaced by one of equal size, which leaves count and bytes unchanged.
    const std::uint64_t rasterized = rasterizer.GetRasterizeCount();
    // Bitmaps leave the rasteriser only when it rasterises, clears or shrinks its budget.
    if (!full && count == _seenCount && bytes == _seenBytes && rasterized == _seenRasterized)
        return;
    _seenCount = count;
    _seenBytes = bytes;
    _seenRasterized = rasterized;
    const bool alive = ContextAlive();
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->second.Source.expired()) {
            if (alive && it->second.Texture) glDeleteTextures(1, &it->second.Texture);
            _bytes -= it->second.Bytes;
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

void TextTextureCache::Clear() {
    if (ContextAlive())
        for (auto& [id, e] : _entries)
            if (e.Texture) glDeleteTextures(1, &e.Texture);
    _entries.clear();
    _bytes = 0;
}

}  // namespace Engine

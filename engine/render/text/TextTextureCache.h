// TextTextureCache: GPU textures of the text rasteriser's bitmaps, keyed by the bitmap's id.
// The rasteriser owns its bitmaps and drops the least recently used ones beyond its budget;
// the cache only watches them, so a texture goes as soon as its bitmap has left the
// rasteriser's cache (Sweep) and GPU memory follows the rasteriser's budget. Needs the GL
// context that was current when it was made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/GL.h"
#include "engine/render/text/TextRasterizer.h"

namespace Engine {

class TextTextureCache {
public:
    TextTextureCache();
    ~TextTextureCache();
    TextTextureCache(const TextTextureCache&) = delete;
    TextTextureCache& operator=(const TextTextureCache&) = delete;

    /// The texture of `bitmap`, uploaded on first use; with `mipmaps` it gets a mipmap chain
    /// (for 3D labels seen small). 0 for an empty bitmap.
    GLuint Get(const std::shared_ptr<const TextBitmap>& bitmap, bool mipmaps = false);
    /// Deletes the textures whose bitmaps the rasteriser no longer holds. Cheap when nothing
    /// changed in the rasteriser since the last call; `full` checks every entry regardless.
    void Sweep(const TextRasterizer& rasterizer, bool full = false);
    /// Deletes every texture.
    void Clear();

    std::size_t GetCount() const { return _entries.size(); }
    /// Bytes of texture memory held (base levels).
    std::size_t GetBytes() const { return _bytes; }

private:
    struct Entry {
        std::weak_ptr<const TextBitmap> Source;
        GLuint Texture = 0;
        std::size_t Bytes = 0;
        bool Mipmaps = false;
    };
    bool ContextAlive() const;

    std::unordered_map<std::uint64_t, Entry> _entries;
    std::size_t _bytes = 0;
    std::uint64_t _generation = 0;
    // The rasteriser's state at the last sweep.
    std::size_t _seenCount = 0;
    std::size_t _seenBytes = 0;
    std::uint64_t _seenRasterized = 0;
};

}  // namespace Engine

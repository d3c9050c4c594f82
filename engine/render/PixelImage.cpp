/*
 * Reads single pixels from an RGBA8 buffer, clamping coordinates to its edges, and saves the
 * buffer as a PNG with its bottom-first rows turned over.
 */
#include "engine/render/PixelImage.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include <stb_image_write.h>

namespace Engine {

Rgba8 PixelImage::At(int x, int y) const {
    // An empty image has no last column to clamp to (_width - 1 would be -1), so it answers
    // transparent black.
    if (_pixels.empty()) return {};
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    const std::uint8_t* p = &_pixels[(std::size_t(y) * _width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

Rgba8 PixelImage::At(const Vector2& p) const {
    return At(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
}

bool PixelImage::WritePng(const std::string& file, std::string& error) const {
    if (_pixels.empty()) {
        error = "no pixels to write to " + file;
        return false;
    }
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    // Failing to make the folder is not reported here: the write below then fails and gives the
    // reason.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // PNG rows go top first; ours start at the bottom.
    const std::size_t stride = std::size_t(_width) * 4;
    std::vector<std::uint8_t> flipped(_pixels.size());
    for (int y = 0; y < _height; ++y)
        std::memcpy(&flipped[std::size_t(_height - 1 - y) * stride],
                    &_pixels[std::size_t(y) * stride], stride);
    if (!stbi_write_png(file.c_str(), _width, _height, 4, flipped.data(), int(stride))) {
        error = "cannot write " + file + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace Engine

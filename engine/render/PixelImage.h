// PixelImage: RGBA8 pixels read back from the screen or a render target, row 0 at the bottom so
// that At(x, y) takes screen coordinates (origin bottom-left, y up). Written out as PNG for
// screenshots.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

/// Four bytes of colour; also the colour of the renderer's vertices.
struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba8&) const = default;
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    /// Each channel clamped to 0..1 and rounded to the nearest step.
    static Rgba8 FromColor(const Color& c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

private:
    static std::uint8_t Byte(float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }
};
static_assert(sizeof(Rgba8) == 4, "vertex layouts take Rgba8 as four packed bytes");

class PixelImage {
public:
    PixelImage() = default;
    PixelImage(int width, int height)
        : _width(width), _height(height), _pixels(std::size_t(width) * height * 4) {}

    int GetWidth() const { return _width; }
    int GetHeight() const { return _height; }
    bool IsEmpty() const { return _pixels.empty(); }
    std::vector<std::uint8_t>& Pixels() { return _pixels; }
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }

    /// The pixel at (x, y), clamped into the image.
    Rgba8 At(int x, int y) const;
    /// Rounds a screen point to its pixel.
    Rgba8 At(const Vector2& screenPoint) const;

    /// Writes a PNG (top row first, as image viewers expect). False with a reason.
    bool WritePng(const std::string& file, std::string& error) const;

private:
    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _pixels;
};

}  // namespace Engine

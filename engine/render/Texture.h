// Texture: RGBA pixels kept on the CPU (row 0 is the bottom row, as GL samples them), or a
// render target that a camera draws into. The renderer uploads pixel textures when first used
// and after each change, and creates the framebuffer of a render target on demand, so
// textures can be made without a GL context.
//
// Texture assets ("type": "Texture") are generated from parameters, keeping every asset text:
//     { "type": "Texture", "Generator": "Checker", "Width": 64, "Height": 64,
//       "ColorA": "#ffffff", "ColorB": "#d8e4f0", "Cells": 8, "Filter": "Linear" }
//     { "type": "Texture", "RenderTarget": true, "Width": 256, "Height": 256 }
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"

namespace Engine {

enum class TextureFilter { Linear, Nearest };
enum class TextureWrap { Repeat, Clamp };
/// Checker: squares of A and B; Stripes: bands along v; Gradient: A at the bottom to B at the
/// top; Radial: A at the centre to B at the rim; Noise: random mix of A and B (seeded).
enum class TextureGenerator { Solid, Checker, Stripes, Gradient, Radial, Noise };

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::TextureFilter, {Engine::TextureFilter::Linear, "Linear"},
                  {Engine::TextureFilter::Nearest, "Nearest"});
ENGINE_ENUM_NAMES(Engine::TextureWrap, {Engine::TextureWrap::Repeat, "Repeat"},
                  {Engine::TextureWrap::Clamp, "Clamp"});
ENGINE_ENUM_NAMES(Engine::TextureGenerator, {Engine::TextureGenerator::Solid, "Solid"},
                  {Engine::TextureGenerator::Checker, "Checker"},
                  {Engine::TextureGenerator::Stripes, "Stripes"},
                  {Engine::TextureGenerator::Gradient, "Gradient"},
                  {Engine::TextureGenerator::Radial, "Radial"},
                  {Engine::TextureGenerator::Noise, "Noise"});

namespace Engine {

/// The parameters of a generated texture (the fields of a texture asset).
struct TextureDesc {
    TextureGenerator Generator = TextureGenerator::Solid;
    int Width = 64;
    int Height = 64;
    Color ColorA = Color::White();
    Color ColorB = Color::Black();
    /// Squares per side (Checker) or bands (Stripes).
    int Cells = 8;
    TextureFilter Filter = TextureFilter::Linear;
    TextureWrap Wrap = TextureWrap::Repeat;
    bool Mipmaps = true;
    /// A render target instead of pixels (the generator fields are then unused).
    bool RenderTarget = false;
    int Seed = 1;

    /// Empty when usable; otherwise what is wrong, naming the field.
    std::string Validate() const;
    static void Reflect(TypeBuilder<TextureDesc>& t);
};

class Texture {
public:
    /// A texture of `width` x `height` RGBA8 pixels (row 0 at the bottom); refused (null,
    /// error logged) when the pixel count does not match.
    static std::shared_ptr<Texture> FromPixels(int width, int height,
                                               std::vector<std::uint8_t> rgba);
    /// A target for a camera to draw into, with a colour and a depth buffer.
    static std::shared_ptr<Texture> CreateRenderTarget(int width, int height);
    /// Generates the texture a description asks for; null (error logged) when it is invalid.
    static std::shared_ptr<Texture> Generate(const TextureDesc& desc);
    /// Opaque white 1x1, the texture of untextured materials.
    static std::shared_ptr<const Texture> White();

    int GetWidth() const { return _width; }
    int GetHeight() const { return _height; }
    bool IsRenderTarget() const { return _renderTarget; }
    /// RGBA8, 4 bytes per pixel, row 0 at the bottom; empty for render targets.
    const std::vector<std::uint8_t>& GetPixels() const { return _pixels; }
    /// Replaces the pixels (same rule as FromPixels); ignored for render targets.
    bool SetPixels(int width, int height, std::vector<std::uint8_t> rgba);

    TextureFilter Filter = TextureFilter::Linear;
    TextureWrap Wrap = TextureWrap::Repeat;
    /// Mipmaps for pixel textures (smoother when seen far away or at a grazing angle).
    bool Mipmaps = true;

    std::uint64_t GetId() const { return _id; }
    std::uint64_t GetVersion() const { return _version; }

    /// Registers the "Texture" asset loader and the description record.
    static void RegisterLoader();

private:
    Texture();
    int _width = 0;
    int _height = 0;
    bool _renderTarget = false;
    std::vector<std::uint8_t> _pixels;
    std::uint64_t _id;
    std::uint64_t _version = 1;
};

using TextureRef = std::shared_ptr<const Texture>;

}  // namespace Engine

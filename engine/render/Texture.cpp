/*
 * Makes textures in main memory: from given RGBA bytes, from a description that names a pattern,
 * or as an empty render target. A loaded asset is read into a TextureDesc, validated and passed to
 * Generate, which fills a pixel buffer and hands it to FromPixels and so to SetPixels. The id
 * stays with the object, while the version rises whenever its pixels are replaced.
 */
#include "engine/render/Texture.h"

#include <atomic>
#include <cmath>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/render/PixelImage.h"

namespace Engine {

namespace {
// Ids start at 1 and count up atomically, so textures made on different threads don't share one.
std::uint64_t NextTextureId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
constexpr int kMaxSide = 4096;

}  // namespace

void TextureDesc::Reflect(TypeBuilder<TextureDesc>& t) {
    t.Field("Generator", &TextureDesc::Generator)
        .Field("Width", &TextureDesc::Width)
        .Field("Height", &TextureDesc::Height)
        .Field("ColorA", &TextureDesc::ColorA)
        .Field("ColorB", &TextureDesc::ColorB)
        .Field("Cells", &TextureDesc::Cells)
        .Field("Filter", &TextureDesc::Filter)
        .Field("Wrap", &TextureDesc::Wrap)
        .Field("Mipmaps", &TextureDesc::Mipmaps)
        .Field("RenderTarget", &TextureDesc::RenderTarget)
        .Field("Seed", &TextureDesc::Seed);
}

// An empty string means valid; otherwise the first problem found is returned.
std::string TextureDesc::Validate() const {
    if (Width < 1 || Width > kMaxSide) return "Width must lie in 1.." + std::to_string(kMaxSide);
    if (Height < 1 || Height > kMaxSide) return "Height must lie in 1.." + std::to_string(kMaxSide);
    if (Cells < 1 || Cells > std::max(Width, Height)) return "Cells must lie in 1..the larger side";
    return {};
}

Texture::Texture() : _id(NextTextureId()) {}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height,
                                             std::vector<std::uint8_t> rgba) {
    auto t = std::shared_ptr<Texture>(new Texture());
    if (!t->SetPixels(width, height, std::move(rgba))) return nullptr;
    return t;
}

bool Texture::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    // A render target is created without pixels and refuses them here, with no log entry.
    if (_renderTarget) return false;
    // The checks come before the assignments, so refused data leaves size, pixels and version as
    // they were.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
        rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        Log::Error("texture pixels refused: {}x{} needs {} bytes of RGBA, got {}", width, height,
                   static_cast<long long>(width) * height * 4, rgba.size());
        return false;
    }
    _width = width;
    _height = height;
    _pixels = std::move(rgba);
    ++_version;
    return true;
}

std::shared_ptr<Texture> Texture::CreateRenderTarget(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        Log::Error("render target {}x{} refused: each side must lie in 1..{}", width, height,
                   kMaxSide);
        return nullptr;
    }
    auto t = std::shared_ptr<Texture>(new Texture());
    t->_width = width;
    t->_height = height;
    t->_renderTarget = true;
    t->Mipmaps = false;
    t->Wrap = TextureWrap::Clamp;
    return t;
}

std::shared_ptr<const Texture> Texture::White() {
    // Built on the first call and shared afterwards; C++ runs this initialisation once even with
    // several threads.
    static const std::shared_ptr<const Texture> white =
        FromPixels(1, 1, std::vector<std::uint8_t>{255, 255, 255, 255});
    return white;
}

std::shared_ptr<Texture> Texture::Generate(const TextureDesc& d) {
    if (std::string why = d.Validate(); !why.empty()) {
        Log::Error("texture refused: {}", why);
        return nullptr;
    }
    // Takes just the size and Filter from the description: the target stays clamped and without
    // mipmaps, whatever Wrap and Mipmaps ask for.
    if (d.RenderTarget) {
        auto t = CreateRenderTarget(d.Width, d.Height);
        if (t) t->Filter = d.Filter;
        return t;
    }
    std::vector<std::uint8_t> px(static_cast<std::size_t>(d.Width) * d.Height * 4);
    // Xorshift can't leave zero, so a Seed of 0 starts from 1.
    std::uint32_t rng = d.Seed ? static_cast<std::uint32_t>(d.Seed) : 1u;
    auto next = [&rng] {
        rng ^= rng << 13;
        rng ^= rng >> 17;
        rng ^= rng << 5;
        return float(rng & 0xFFFFFF) / float(0xFFFFFF);
    };
    for (int y = 0; y < d.Height; ++y)
        for (int x = 0; x < d.Width; ++x) {
            // Sampling at pixel centres keeps u and v below 1: a width of 4 gives 0.125, 0.375,
            // 0.625 and 0.875, so a cell index stays below Cells.
            const float u = (x + 0.5f) / d.Width, v = (y + 0.5f) / d.Height;
            float t = 0;
            switch (d.Generator) {
                case TextureGenerator::Solid:
                    t = 0;
                    break;
                case TextureGenerator::Checker:
                    // With Cells 2, u 0.75 and v 0.25 fall in cells 1 and 0; the odd sum gives
                    // ColorB.
                    t = float((int(u * d.Cells) + int(v * d.Cells)) % 2);
                    break;
                case TextureGenerator::Stripes:
                    t = float(int(v * d.Cells) % 2);
                    break;
                case TextureGenerator::Gradient:
                    t = v;
                    break;
                case TextureGenerator::Radial:
                    // Reaches 1 at the middle of an edge; the corners would come to about 1.41 and
                    // are held at 1.
                    t = std::min(1.0f, std::hypot(u - 0.5f, v - 0.5f) * 2);
                    break;
                case TextureGenerator::Noise:
                    // Advances once per pixel in row order, so the same Seed and size repeat the
                    // same image.
                    t = next();
                    break;
            }
            const Rgba8 c = Rgba8::FromColor(Math::Lerp(d.ColorA, d.ColorB, t));
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * d.Width + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    auto tex = FromPixels(d.Width, d.Height, std::move(px));
    // tex can't be null here: Validate has checked the sides against the same kMaxSide, and px is
    // sized to match.
    tex->Filter = d.Filter;
    tex->Wrap = d.Wrap;
    tex->Mipmaps = d.Mipmaps;
    return tex;
}

void Texture::RegisterLoader() {
    // Must come before the first load, because the loader finds the record by its type and reads
    // through it.
    TypeRegistry::Get().RegisterRecord<TextureDesc>("TextureDesc");
    AssetDatabase::RegisterLoader<Texture>(
        "Texture", [](const AssetSource& src, LoadErrors& errors) -> std::shared_ptr<Texture> {
            ReadContext ctx;
            ctx.File = src.AssetPath;
            ctx.Errors = &errors;
            TextureDesc desc;
            const TypeInfo* info = TypeRegistry::Get().FindByType<TextureDesc>();
            if (!info->ReadObject(&desc, src.Json, ctx, {"type"})) return nullptr;
            // Generate validates as well but would just log; checking here reports the reason
            // through ctx, which carries the asset's path and the error list.
            if (std::string why = desc.Validate(); !why.empty()) {
                ctx.Error(why);
                return nullptr;
            }
            return Generate(desc);
        });
}

}  // namespace Engine

// UiGeometry: the vertices the UI program draws, built on the CPU from a frame's draw list (or
// from 3D text labels): shapes carry their own pixel coordinates so the fragment shader can
// evaluate a distance field for crisp, anti-aliased edges; text runs become one quad per glyph
// from the glyph atlas (the outline glyphs under the plain ones); a fill mask travels as up to
// two signed distances. A texture quad samples a texture the renderer resolves by id (a
// camera's render target). Quads are grouped into batches that share one atlas page or
// texture, in drawing order.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/PixelImage.h"
#include "engine/render/text/GlyphAtlas.h"
#include "engine/ui/UiDrawList.h"

namespace Engine {

/// One vertex of the UI program (see UiShaders.h for the attribute locations).
struct UiVertex {
    float Position[3];  ///< screen pixels (z 0) on the canvas, world units for 3D labels
    float Local[2];     ///< pixels from the shape's centre along its own axes
    float Half[2];      ///< half the shape's width and height, pixels
    float Uv[2];        ///< atlas or texture coordinates
    float FillDist[2];  ///< signed distances to the fill mask's edges (negative inside)
    Rgba8 Color;
    float Params[4];  ///< kind, fill mode, corner radius (px), border width (px)
};

/// UiVertex::Params[0].
enum class UiVertexKind : int { Box = 0, Ellipse = 1, Bitmap = 2 };
/// UiVertex::Params[1]: how the fill distances combine.
enum class UiFillMode : int { None = 0, One = 1, Both = 2, Either = 3 };

/// Consecutive indices drawn with one atlas page or texture bound (or none: shapes only).
struct UiBatch {
    std::uint32_t FirstIndex = 0;
    std::uint32_t IndexCount = 0;
    int Page = -1;  ///< the glyph atlas page the batch samples
    /// A renderer texture's id to bind instead (Texture quads); 0: none.
    std::uint64_t Texture = 0;
};

class UiGeometry {
public:
    std::vector<UiVertex> Vertices;
    std::vector<std::uint32_t> Indices;
    std::vector<UiBatch> Batches;

    void Clear();
    bool IsEmpty() const { return Indices.empty(); }
    /// Quads made so far (each has 4 vertices).
    std::size_t GetQuadCount() const { return Vertices.size() / 4; }

    /// Adds the quads [begin, end) of `list` in order, laying text out through `atlas`.
    void AddDrawList(const UiDrawList& list, std::size_t begin, std::size_t end, GlyphAtlas& atlas);
    /// A rectangle, rounded rectangle or ellipse quad (nothing for text quads).
    void AddShape(const UiQuad& quad);
    /// A text run placed in `quad`'s rectangle, its outline first.
    void AddText(const UiQuad& quad, const UiTextRun& run, GlyphAtlas& atlas);
    /// The glyphs of `text` over the block `corners` (bottom-left, bottom-right, top-right,
    /// top-left; screen pixels or world units) tinted by `tint`. With `layout`, the fill mask
    /// of that quad applies (its corners must be in the same space).
    void AddGlyphs(const Vector3 corners[4], const TextLayout& text, const Color& tint,
                   const UiQuad* layout = nullptr);

    /// The texture `quad.TextureId` over the quad's corners, tinted by its colour. Texture
    /// rows run bottom to top (as GL keeps a render target), so the bottom corners take v 0.
    void AddTexture(const UiQuad& quad);

    /// Pixels the shapes reach past their outline, for the anti-aliased edge.
    static constexpr float kEdgeMargin = 1.0f;

private:
    void Append(const UiVertex v[4], int page, std::uint64_t texture = 0);
};

}  // namespace Engine

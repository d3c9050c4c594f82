/*
 * Turns UI quads and text runs into vertices, indices and batches that keep the drawing order.
 * AddDrawList sends each quad to AddTexture, AddShape or AddText, and AddText renders its run to
 * bitmaps that go through AddBitmap. These paths end in Append, which adds two triangles and
 * extends or opens a batch. FillPlanes works out the cut of a partial fill once per quad and gives
 * each vertex its distances. Geometry accumulates over calls until Clear.
 */
#include "engine/render/UiGeometry.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

/// A quad's own frame: origin at its first corner, unit axes along its edges.
struct Frame {
    Vector2 Origin{0, 0};
    Vector2 Ux{1, 0};
    Vector2 Uy{0, 1};
    float Width = 0;
    float Height = 0;

    Frame() = default;
    explicit Frame(const UiQuad& q) : Origin(q.Corners[0]) {
        const Vector2 size = q.SizePx();
        Width = size.x;
        Height = size.y;
        // A side without length keeps its default axis, so nothing is divided by zero; users of
        // Width and Height must still check them.
        if (Width > 0) Ux = (q.Corners[1] - q.Corners[0]) / Width;
        if (Height > 0) Uy = (q.Corners[3] - q.Corners[0]) / Height;
    }
};

/// The fill mask of a quad as up to two half-planes, each a signed distance in fill units
/// (fractions of the image) that is affine in screen position, so it interpolates exactly
/// across the quad and the shader anti-aliases the cut by its screen derivative.
struct FillPlanes {
    UiFillMode Mode = UiFillMode::None;
    Vector2 N[2] = {{0, 0}, {0, 0}};
    float K[2] = {0, 0};
    Frame Layout;
    Vector2 Min{0, 0}, Max{1, 1};

    explicit FillPlanes(const UiQuad* layout) {
        if (!layout) return;
        Layout = Frame(*layout);
        const UiFill& f = layout->Fill;
        const float a = Math::Clamp01(f.Amount);
        // Mode stays None for a full fill, so no cut is evaluated. An amount of 0 is not caught
        // here: the Add methods drop such quads before they build the planes.
        if (!f.Enabled || a >= 1 || Layout.Width <= 0 || Layout.Height <= 0) return;
        // These are the fill coordinates at the quad's first and opposite corners. A quad with 0.5
        // to 1 on x is thus masked as the right half of a larger image, and the cut runs on across
        // neighbouring pieces.
        Min = f.FillMin;
        Max = f.FillMax;
        switch (f.Method) {
            case FillMethod::Horizontal:
            case FillMethod::Vertical: {
                const Vector2 axis =
                    f.Method == FillMethod::Horizontal ? Vector2{1, 0} : Vector2{0, 1};
                Mode = UiFillMode::One;
                // Origin 0 keeps coordinates up to the amount, origin 1 those from 1 - amount.
                if (f.Origin == 1) {
                    // The distance is (1 - a) - x here: with a = 0.25, x = 0.9 gives -0.15,
                    // inside, and x = 0.5 gives 0.25, outside.
                    N[0] = -axis;
                    K[0] = 1 - a;
                } else {
                    N[0] = axis;
                    K[0] = -a;
                }
                break;
            }
            case FillMethod::Radial360: {
                static constexpr Vector2 kStart[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
                // Origins 0 to 3 start at the bottom, right, top and left; the double modulo also
                // wraps negative values, so -1 becomes 3.
                const Vector2 s = kStart[((f.Origin % 4) + 4) % 4];
                const float dir = f.Clockwise ? -1.0f : 1.0f;
                const float turn = dir * a * Math::TwoPi;
                const Vector2 e{s.x * std::cos(turn) - s.y * std::sin(turn),
                                s.x * std::sin(turn) + s.y * std::cos(turn)};
                // Inside the first plane: past the start ray in the fill's direction; inside
                // the second: short of the end ray. Up to half a turn the sector is where both
                // hold, beyond it where either does.
                N[0] = dir * Vector2{s.y, -s.x};
                // Example: origin 0, counterclockwise, a = 0.25. The start ray (0, -1) turns into
                // the end ray (1, 0), so N[0] is (-1, 0) and N[1] is (0, 1). With the offsets
                // below, the inside is x > 0.5 and y < 0.5, the lower right quarter.
                N[1] = dir * Vector2{-e.y, e.x};
                const Vector2 centre{0.5f, 0.5f};
                K[0] = -glm::dot(N[0], centre);
                K[1] = -glm::dot(N[1], centre);
                Mode = a <= 0.5f ? UiFillMode::Both : UiFillMode::Either;
                break;
            }
        }
    }

    /// The fill distances at a screen point.
    void At(const Vector2& p, float out[2]) const {
        out[0] = out[1] = 0;
        // This return must precede the divisions, as the layout may have no size when there is no
        // mask.
        if (Mode == UiFillMode::None) return;
        const Vector2 d = p - Layout.Origin;
        const Vector2 frac{glm::dot(d, Layout.Ux) / Layout.Width,
                           glm::dot(d, Layout.Uy) / Layout.Height};
        // The result is not clamped: corners in the anti-aliasing margin lie slightly outside the
        // range, and clamping them would bend the interpolated distance.
        const Vector2 f = Min + frac * (Max - Min);
        out[0] = glm::dot(N[0], f) + K[0];
        out[1] = glm::dot(N[1], f) + K[1];
    }
};

}  // namespace

// The lists go together, because indices point into the vertices and batches into the bitmaps.
// Dropping the bitmaps also releases this object's share in them.
void UiGeometry::Clear() {
    Vertices.clear();
    Indices.clear();
    Batches.clear();
    Bitmaps.clear();
}

int UiGeometry::BitmapIndex(std::shared_ptr<const TextBitmap> bitmap) {
    // Bitmaps match by pointer, not by content. The search starts at the newest, the likeliest to
    // be used again, and the stored pointer keeps the bitmap alive until Clear.
    for (int i = static_cast<int>(Bitmaps.size()) - 1; i >= 0; --i)
        if (Bitmaps[i] == bitmap) return i;
    Bitmaps.push_back(std::move(bitmap));
    return static_cast<int>(Bitmaps.size()) - 1;
}

void UiGeometry::Append(const UiVertex v[4], int bitmap, std::uint64_t texture) {
    const auto base = static_cast<std::uint32_t>(Vertices.size());
    Vertices.insert(Vertices.end(), v, v + 4);
    const auto first = static_cast<std::uint32_t>(Indices.size());
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        Indices.push_back(base + i);
    // Shapes join whatever batch is open; a bitmap or a texture needs the batch to sample
    // nothing else.
    const bool samples = bitmap >= 0 || texture != 0;
    // Only the last batch is a candidate, since joining an earlier one would change the drawing
    // order. A shape, bitmap 0, another shape and bitmap 0 again share one batch, the first bitmap
    // filling in the empty slot; bitmap 1 then opens a second batch.
    bool join = !Batches.empty();
    if (join && samples) {
        const UiBatch& open = Batches.back();
        const bool openSamples = open.Bitmap >= 0 || open.Texture != 0;
        join = !openSamples || (open.Bitmap == bitmap && open.Texture == texture);
    }
    if (!join) Batches.push_back({first, 0, -1, 0});
    UiBatch& b = Batches.back();
    b.IndexCount += 6;
    if (samples) {
        b.Bitmap = bitmap;
        b.Texture = texture;
    }
}

void UiGeometry::AddShape(const UiQuad& q) {
    if (q.Kind == UiQuadKind::Text || q.Tint.a <= 0) return;
    if (q.Fill.Enabled && q.Fill.Amount <= 0) return;
    const Frame frame(q);
    if (frame.Width <= 0 || frame.Height <= 0) return;
    const float hw = frame.Width / 2, hh = frame.Height / 2;
    const Vector2 centre = frame.Origin + frame.Ux * hw + frame.Uy * hh;
    const FillPlanes fill(&q);
    const float kind = static_cast<float>(q.Kind == UiQuadKind::Circle ? UiVertexKind::Ellipse
                                                                       : UiVertexKind::Box);
    const float radius = q.Kind == UiQuadKind::RoundedRect ? std::max(0.0f, q.RadiusPx) : 0.0f;
    const float border = std::max(0.0f, q.BorderPx);
    static constexpr float kSx[4] = {-1, 1, 1, -1};
    static constexpr float kSy[4] = {-1, -1, 1, 1};
    UiVertex v[4];
    for (int i = 0; i < 4; ++i) {
        // The quad reaches a pixel past the outline so the anti-aliased edge is not cut.
        const Vector2 local{kSx[i] * (hw + kEdgeMargin), kSy[i] * (hh + kEdgeMargin)};
        const Vector2 p = centre + frame.Ux * local.x + frame.Uy * local.y;
        UiVertex& o = v[i];
        o.Position[0] = p.x;
        o.Position[1] = p.y;
        o.Position[2] = 0;
        o.Local[0] = local.x;
        o.Local[1] = local.y;
        // Half keeps the true size while Local includes the margin: a quad 100 pixels wide has
        // Half 50 and Local from -51 to 51, which places the outline one pixel inside the drawn
        // edge.
        o.Half[0] = hw;
        o.Half[1] = hh;
        o.Uv[0] = o.Uv[1] = 0;
        fill.At(p, o.FillDist);
        o.Color = Rgba8::FromColor(q.Tint);
        o.Params[0] = kind;
        o.Params[1] = static_cast<float>(fill.Mode);
        o.Params[2] = radius;
        o.Params[3] = border;
    }
    Append(v, -1);
}

void UiGeometry::AddBitmap(const Vector3 corners[4], std::shared_ptr<const TextBitmap> bitmap,
                           const Color& tint, const UiQuad* layout) {
    if (!bitmap || bitmap->Width <= 0 || bitmap->Height <= 0 || tint.a <= 0) return;
    if (layout && layout->Fill.Enabled && layout->Fill.Amount <= 0) return;
    // The planes come from the layout quad rather than from these corners, so an outline and its
    // text, though of different size, are cut along the same line. Without a layout there is no
    // mask.
    const FillPlanes fill(layout);
    // Bitmap rows run top to bottom: the top corners take v 0.
    static constexpr float kU[4] = {0, 1, 1, 0};
    static constexpr float kV[4] = {1, 1, 0, 0};
    UiVertex v[4];
    for (int i = 0; i < 4; ++i) {
        UiVertex& o = v[i];
        o.Position[0] = corners[i].x;
        o.Position[1] = corners[i].y;
        o.Position[2] = corners[i].z;
        o.Local[0] = o.Local[1] = 0;
        o.Half[0] = o.Half[1] = 0;
        o.Uv[0] = kU[i];
        o.Uv[1] = kV[i];
        fill.At({corners[i].x, corners[i].y}, o.FillDist);
        o.Color = Rgba8::FromColor(tint);
        o.Params[0] = static_cast<float>(UiVertexKind::Bitmap);
        o.Params[1] = static_cast<float>(fill.Mode);
        o.Params[2] = o.Params[3] = 0;
    }
    Append(v, BitmapIndex(std::move(bitmap)));
}

void UiGeometry::AddTexture(const UiQuad& q) {
    if (q.Kind != UiQuadKind::Texture || q.TextureId == 0 || q.Tint.a <= 0) return;
    if (q.Fill.Enabled && q.Fill.Amount <= 0) return;
    const FillPlanes fill(&q);
    static constexpr float kU[4] = {0, 1, 1, 0};
    static constexpr float kV[4] = {0, 0, 1, 1};
    UiVertex v[4];
    for (int i = 0; i < 4; ++i) {
        UiVertex& o = v[i];
        o.Position[0] = q.Corners[i].x;
        o.Position[1] = q.Corners[i].y;
        o.Position[2] = 0;
        o.Local[0] = o.Local[1] = 0;
        o.Half[0] = o.Half[1] = 0;
        o.Uv[0] = kU[i];
        o.Uv[1] = kV[i];
        fill.At(q.Corners[i], o.FillDist);
        o.Color = Rgba8::FromColor(q.Tint);
        // Texture quads share the vertex kind of text bitmaps; what is sampled is told by the
        // batch, not by the vertex.
        o.Params[0] = static_cast<float>(UiVertexKind::Bitmap);
        o.Params[1] = static_cast<float>(fill.Mode);
        o.Params[2] = o.Params[3] = 0;
    }
    Append(v, -1, q.TextureId);
}

void UiGeometry::AddText(const UiQuad& q, const UiTextRun& run, TextRasterizer& text) {
    if (run.Text.empty() || run.PixelSize <= 0 || q.Tint.a <= 0) return;
    const TextAlign align = LineAlign(run.Anchor);
    auto plain = text.Render(run.Text, run.PixelSize, 0, align);
    if (!plain || plain->Width <= 0) return;
    // Placement uses the size of the plain bitmap alone, so turning an outline on or off does not
    // shift the glyphs.
    const UiQuad placed = UiDrawList::PlaceText(
        q, run, {static_cast<float>(plain->Width), static_cast<float>(plain->Height)});
    const Frame frame(placed);
    if (run.OutlinePx > 0 && run.OutlineColor.a > 0) {
        // The stroke bitmap is larger by the outline on every side.
        if (auto outline = text.Render(run.Text, run.PixelSize, run.OutlinePx, align)) {
            const auto o = static_cast<float>(run.OutlinePx);
            // Bitmap pixels become screen pixels through run.Scale, so the border must be scaled
            // too: an outline of 2 at scale 1.5 moves the origin 3 pixels back along both axes.
            const Vector2 origin =
                placed.Corners[0] - frame.Ux * (o * run.Scale.x) - frame.Uy * (o * run.Scale.y);
            const Vector2 w = frame.Ux * (static_cast<float>(outline->Width) * run.Scale.x);
            const Vector2 h = frame.Uy * (static_cast<float>(outline->Height) * run.Scale.y);
            const Vector2 c[4] = {origin, origin + w, origin + w + h, origin + h};
            const Vector3 corners[4] = {{c[0], 0}, {c[1], 0}, {c[2], 0}, {c[3], 0}};
            // The outline is added before the plain text so that it is drawn behind it. A failed
            // outline render skips just this step.
            AddBitmap(corners, std::move(outline), run.OutlineColor, &q);
        }
    }
    Vector3 corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = {placed.Corners[i], 0};
    AddBitmap(corners, std::move(plain), q.Tint, &q);
}

void UiGeometry::AddDrawList(const UiDrawList& list, std::size_t begin, std::size_t end,
                             TextRasterizer& text) {
    // An end beyond the list is cut to its size, and a begin at or past the end adds nothing.
    end = std::min(end, list.Quads.size());
    for (std::size_t i = begin; i < end; ++i) {
        const UiQuad& q = list.Quads[i];
        // Texture quads must be taken out before the shape branch: AddShape turns away just the
        // Text kind and would draw them as plain boxes.
        if (q.Kind == UiQuadKind::Texture) {
            AddTexture(q);
            continue;
        }
        if (q.Kind != UiQuadKind::Text) {
            AddShape(q);
            continue;
        }
        // A text quad whose index matches no run is skipped, and the quads after it are still
        // added.
        if (q.TextIndex < 0 || q.TextIndex >= static_cast<int>(list.Texts.size())) continue;
        AddText(q, list.Texts[q.TextIndex], text);
    }
}

}  // namespace Engine

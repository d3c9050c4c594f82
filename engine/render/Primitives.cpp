/*
 * Turns shape descriptions into triangles with normals and texture coordinates, and shares the
 * finished meshes. Validate guards both ways in: Build swaps a bad description for a unit box,
 * while the JSON reader reports an error. Shape functions collect vertices in a Builder;
 * cylinders, discs, spheres, capsules and cones start as a profile of radius and height that Lathe
 * spins around the y axis, and Scaled stretches the result to the requested extents. Get keeps
 * weak references keyed by the description, so a mesh lives as long as someone holds it.
 */
#include "engine/render/Primitives.h"

#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/Log.h"

namespace Engine {

// Index
//   [SECTION] Description
//   [SECTION] Mesh builder
//   [SECTION] Boxes
//   [SECTION] Surfaces of revolution
//   [SECTION] Gem and plane
//   [SECTION] Build and cache

namespace {}

// [SECTION] Description

void PrimitiveDesc::Reflect(TypeBuilder<PrimitiveDesc>& t) {
    t.Field("Shape", &PrimitiveDesc::Shape)
        .Field("Size", &PrimitiveDesc::Size)
        .Field("Rounding", &PrimitiveDesc::Rounding)
        .Field("Hole", &PrimitiveDesc::Hole)
        .Field("Segments", &PrimitiveDesc::Segments);
}

// Returns the first problem found. The tests read !(x > 0) rather than x <= 0 because ordered
// comparisons with NaN are false, so this form refuses NaN too. Build and Scaled divide by sizes
// and rely on it.
std::string PrimitiveDesc::Validate() const {
    const bool plane = Shape == PrimitiveShape::Plane;
    if (!(Size.x > 0) || !(Size.z > 0) || (!plane && !(Size.y > 0)))
        return "Size must be positive on every axis" +
               std::string(plane ? " (x and z for a plane)" : "");
    if (!(Rounding >= 0)) return "Rounding must not be negative";
    if (!(Hole >= 0 && Hole <= 0.95f)) return "Hole must lie in 0..0.95";
    if (Segments != 0 && (Segments < 1 || Segments > 256))
        return "Segments must be 0 (the default) or 1..256";
    const bool round = Shape == PrimitiveShape::Cylinder || Shape == PrimitiveShape::Disc ||
                       Shape == PrimitiveShape::Sphere || Shape == PrimitiveShape::Capsule ||
                       Shape == PrimitiveShape::Cone || Shape == PrimitiveShape::Gem;
    // Fewer than three steps around the axis enclose no volume. A rounded box or plane may use 1
    // or 2, as the count divides an edge or a side there.
    if (round && Segments != 0 && Segments < 3)
        return "Segments of a round shape must be 3 or more";
    return {};
}

// [SECTION] Mesh builder

namespace {

struct Builder {
    std::vector<Vector3> P, N;
    std::vector<Vector2> U;
    std::vector<std::uint32_t> I;

    std::uint32_t Vertex(const Vector3& p, const Vector3& n, const Vector2& uv) {
        P.push_back(p);
        N.push_back(n);
        U.push_back(uv);
        return static_cast<std::uint32_t>(P.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        I.insert(I.end(), {a, b, c});
    }
    /// A flat triangle whose front faces away from `inside`.
    void FlatTriangle(Vector3 a, Vector3 b, Vector3 c, const Vector3& inside) {
        // If n points towards `inside`, swapping b and c turns the triangle over and n is negated
        // to match. Each facet gets its own three vertices, so neighbours never blend normals.
        // Corners on one line would leave n without a length to normalise.
        Vector3 n = glm::cross(c - a, b - a);
        if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) {
            std::swap(b, c);
            n = -n;
        }
        n = glm::normalize(n);
        const std::uint32_t i0 = Vertex(a, n, {0, 0});
        const std::uint32_t i1 = Vertex(b, n, {1, 0});
        const std::uint32_t i2 = Vertex(c, n, {0.5f, 1});
        Triangle(i0, i1, i2);
    }
    Mesh Finish() {
        Mesh m;
        m.Set(std::move(P), std::move(N), std::move(U), std::move(I));
        return m;
    }
};

/// Non-uniform scale of a finished shape; normals follow the inverse scale.
Mesh Scaled(Mesh m, const Vector3& s) {
    std::vector<Vector3> p = m.GetPositions(), n = m.GetNormals();
    for (auto& v : p)
        v *= s;
    // With s = (2, 1, 1), the normal (1, 1, 0) becomes (0.5, 1, 0) and the surface direction (1,
    // -1, 0) becomes (2, -1, 0), still at right angles. The factors must be positive: zero has no
    // inverse, and a single negative one would turn the triangles inside out.
    for (auto& v : n)
        v = glm::normalize(v / s);
    m.SetPositions(std::move(p));
    m.SetNormals(std::move(n));
    return m;
}

// [SECTION] Boxes

/// Coordinates along one side of half length h whose last `r` at each end bend into a
/// quarter-round: the samples lie where the rounded surface is evenly divided by angle.
std::vector<float> EdgeSamples(float h, float r, int segments) {
    if (r <= 1e-6f) return {-h, h};
    std::vector<float> s;
    for (int k = 0; k <= segments; ++k) {
        // Each end covers 45 degrees, because two neighbouring faces share the quarter-round of
        // their edge. With h = 0.5, r = 0.1 and one segment the samples are -0.5, -0.4, 0.4 and
        // 0.5.
        const float theta = -Math::Pi / 4 + (Math::Pi / 4) * float(k) / float(segments);
        s.push_back(-h + r + r * std::tan(theta));
    }
    // When r takes up the whole half side, the first bend ends where the second begins; starting
    // at k = 1 then avoids a doubled sample.
    const bool flat = (h - r) - (-h + r) > 1e-5f;
    for (int k = flat ? 0 : 1; k <= segments; ++k) {
        const float theta = (Math::Pi / 4) * float(k) / float(segments);
        s.push_back(h - r + r * std::tan(theta));
    }
    return s;
}

// Lays a grid over each face of the sharp box, then pulls every point onto the rounded surface:
// the nearest point of the inner box plus r towards the grid point. Faces do not share vertices,
// but with r > 0 both sides of a border compute the same position and normal, so the edge looks
// smooth.
Mesh BuildRoundedBox(const Vector3& size, float r, int segments) {
    const Vector3 h = size * 0.5f;
    // Keeps inner from going negative, which would cross the bounds of the clamp below.
    r = std::min(r, std::min(h.x, std::min(h.y, h.z)));
    const Vector3 inner = h - Vector3(r);
    Builder b;
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            const Vector3 n = axes[axis] * sign;
            Vector3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
            // Front faces are counter-clockwise: with corners walked along u then v the front
            // normal is v x u.
            if (glm::dot(glm::cross(v, u), n) < 0) u = -u;
            const float hu = glm::dot(glm::abs(u), h), hv = glm::dot(glm::abs(v), h);
            const float hn = glm::dot(glm::abs(n), h);
            const std::vector<float> su = EdgeSamples(hu, r, segments);
            const std::vector<float> sv = EdgeSamples(hv, r, segments);
            const auto base = static_cast<std::uint32_t>(b.P.size());
            for (float cv : sv)
                for (float cu : su) {
                    const Vector3 p = n * hn + u * cu + v * cv;
                    const Vector3 c = glm::clamp(p, -inner, inner);
                    Vector3 normal = p - c;
                    const float len = glm::length(normal);
                    // With r = 0 the point already lies on the inner box and p - c has no
                    // direction; the face normal stands in and the edges stay hard.
                    normal = len > 1e-7f ? normal / len : n;
                    b.Vertex(c + normal * r, normal, {(cu + hu) / (2 * hu), (cv + hv) / (2 * hv)});
                }
            const auto cols = static_cast<std::uint32_t>(su.size());
            for (std::uint32_t j = 0; j + 1 < sv.size(); ++j)
                for (std::uint32_t i = 0; i + 1 < cols; ++i) {
                    const std::uint32_t a = base + j * cols + i;
                    b.Triangle(a, a + 1, a + cols + 1);
                    b.Triangle(a, a + cols + 1, a + cols);
                }
        }
    }
    return b.Finish();
}

// [SECTION] Surfaces of revolution

struct ProfilePoint {
    float R, Y;    // distance from the axis, height
    float NR, NY;  // normal in the profile plane
};
/// One smooth run of the profile; runs meet at hard edges.
using ProfileRun = std::vector<ProfilePoint>;

/// Appends a quarter (or any) arc of radius r around (cr, cy) from angle a0 to a1 (radians,
/// 0 = outwards, pi/2 = up); the normal points away from the centre.
void Arc(ProfileRun& run, float cr, float cy, float r, float a0, float a1, int steps,
         bool skipFirst) {
    // Gives steps + 1 points, both ends included. skipFirst drops the first when the run already
    // ends there, as a repeated point would add a strip without area.
    for (int k = skipFirst ? 1 : 0; k <= steps; ++k) {
        const float a = a0 + (a1 - a0) * float(k) / float(steps);
        const float c = std::cos(a), s = std::sin(a);
        run.push_back({cr + r * c, cy + r * s, c, s});
    }
}

// Every profile point becomes a ring of vertices, and neighbouring rings are joined by quads. Runs
// share no rings, so normals break between runs and stay smooth within one.
Mesh Lathe(const std::vector<ProfileRun>& runs, int segments) {
    Builder b;
    for (const ProfileRun& run : runs) {
        if (run.size() < 2) continue;
        // Texture v runs along the profile by length.
        std::vector<float> vcoord(run.size(), 0);
        for (std::size_t i = 1; i < run.size(); ++i)
            vcoord[i] =
                vcoord[i - 1] + std::hypot(run[i].R - run[i - 1].R, run[i].Y - run[i - 1].Y);
        const float total = vcoord.back() > 0 ? vcoord.back() : 1;
        const auto base = static_cast<std::uint32_t>(b.P.size());
        // The last column repeats the first position with u = 1 instead of 0, so the texture does
        // not run backwards across the seam.
        const auto cols = static_cast<std::uint32_t>(segments + 1);
        for (std::size_t i = 0; i < run.size(); ++i)
            for (int j = 0; j <= segments; ++j) {
                const float phi = 2 * Math::Pi * float(j) / float(segments);
                const float c = std::cos(phi), s = std::sin(phi);
                const ProfilePoint& p = run[i];
                b.Vertex({p.R * c, p.Y, p.R * s}, glm::normalize(Vector3{p.NR * c, p.NY, p.NR * s}),
                         {float(j) / float(segments), vcoord[i] / total});
            }
        for (std::uint32_t i = 0; i + 1 < run.size(); ++i) {
            const ProfilePoint& p0 = run[i];
            const ProfilePoint& p1 = run[i + 1];
            // Which way round the quad faces depends on the profile's direction relative to
            // its normal.
            const float tr = p1.R - p0.R, ty = p1.Y - p0.Y;
            const float nr = p0.NR + p1.NR, ny = p0.NY + p1.NY;
            // For a wall going up, (tr, ty) = (0, 2) and (nr, ny) = (2, 0) give 0 * 0 - 2 * 2 =
            // -4, so forward is true; going down gives +4. Profiles may therefore run either way.
            const bool forward = tr * ny - ty * nr < 0;
            for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
                const std::uint32_t a = base + i * cols + j, bb = a + 1;
                const std::uint32_t d = a + cols, c = d + 1;
                // A ring of radius 0 has all its vertices in one place, so a triangle with two
                // corners on it has no area and is left out.
                const bool degenerateLow = p0.R < 1e-7f, degenerateHigh = p1.R < 1e-7f;
                if (forward) {
                    if (!degenerateLow) b.Triangle(a, bb, c);
                    if (!degenerateHigh) b.Triangle(a, c, d);
                } else {
                    if (!degenerateLow) b.Triangle(a, c, bb);
                    if (!degenerateHigh) b.Triangle(a, d, c);
                }
            }
        }
    }
    return b.Finish();
}

/// A straight run from (r0, y0) to (r1, y1) with one normal.
ProfileRun Line(float r0, float y0, float r1, float y1, float nr, float ny) {
    const float len = std::hypot(nr, ny);
    return {{r0, y0, nr / len, ny / len}, {r1, y1, nr / len, ny / len}};
}

Mesh BuildCylinder(float radius, float height, float bevel, int segments) {
    const float h = height / 2;
    bevel = std::min(bevel, std::min(radius, h));
    std::vector<ProfileRun> runs;
    // Sharp edges need three runs so that caps and wall keep their own normals; a bevel bends the
    // normal gradually, so one run serves the whole outline.
    if (bevel <= 1e-6f) {
        runs.push_back(Line(0, -h, radius, -h, 0, -1));
        runs.push_back(Line(radius, -h, radius, h, 1, 0));
        runs.push_back(Line(radius, h, 0, h, 0, 1));
    } else {
        const int steps = 4;
        ProfileRun run = Line(0, -h, radius - bevel, -h, 0, -1);
        // The bottom line already ends at this arc's first point. The next arc keeps its first
        // point, since the strip leading to it is the straight wall.
        Arc(run, radius - bevel, -h + bevel, bevel, -Math::Pi / 2, 0, steps, true);
        Arc(run, radius - bevel, h - bevel, bevel, 0, Math::Pi / 2, steps, false);
        run.push_back({0, h, 0, 1});
        runs.push_back(std::move(run));
    }
    return Lathe(runs, segments);
}

Mesh BuildDisc(float radius, float thickness, float hole, float bevel, int segments) {
    const float h = thickness / 2;
    const float ri = radius * hole;
    // The bevel is cut from the ring's width twice, at the hole and at the rim. With radius 0.5
    // and hole 0.4, ri is 0.2 and the bevel at most 0.15, or half the thickness if that is less.
    bevel = std::min(bevel, std::min(h, (radius - ri) / 2));
    std::vector<ProfileRun> runs;
    if (ri < 1e-6f) return BuildCylinder(radius, thickness, bevel, segments);
    if (bevel <= 1e-6f) {
        runs.push_back(Line(ri, h, radius, h, 0, 1));
        runs.push_back(Line(radius, h, radius, -h, 1, 0));
        runs.push_back(Line(radius, -h, ri, -h, 0, -1));
        runs.push_back(Line(ri, -h, ri, h, -1, 0));
    } else {
        // One closed smooth loop: top, outer rim, bottom, inner rim.
        const int steps = 4;
        ProfileRun run;
        // The flat top, outer wall, flat bottom and hole wall need no points of their own: each is
        // the strip from the end of one arc to the start of the next.
        Arc(run, ri + bevel, h - bevel, bevel, Math::Pi, Math::Pi / 2, steps, false);
        Arc(run, radius - bevel, h - bevel, bevel, Math::Pi / 2, 0, steps, false);
        Arc(run, radius - bevel, -h + bevel, bevel, 0, -Math::Pi / 2, steps, false);
        Arc(run, ri + bevel, -h + bevel, bevel, -Math::Pi / 2, -Math::Pi, steps, false);
        // Closes the loop with a second ring in the same place, so v reaches 1 there instead of
        // jumping back to 0.
        run.push_back(run.front());
        runs.push_back(std::move(run));
    }
    return Lathe(runs, segments);
}

Mesh BuildSphere(float radius, int segments) {
    ProfileRun run;
    // Half as many steps as around the axis keep the angles equal: 32 segments give 16 steps,
    // 11.25 degrees both ways.
    Arc(run, 0, 0, radius, -Math::Pi / 2, Math::Pi / 2, std::max(2, segments / 2), false);
    // The cosine of a quarter turn is not exactly 0 in floats; putting both ends on the axis
    // closes the poles and lets Lathe recognise them.
    run.front().R = run.back().R = 0;
    return Lathe({run}, segments);
}

Mesh BuildCapsule(float radius, float height, int segments) {
    const float half = std::max(0.0f, height / 2 - radius);
    const int steps = std::max(2, segments / 4);
    ProfileRun run;
    Arc(run, 0, -half, radius, -Math::Pi / 2, 0, steps, false);
    // Without a straight part both arcs meet at the equator, so the second leaves out its first
    // point; otherwise that point ends the wall.
    Arc(run, 0, half, radius, 0, Math::Pi / 2, steps, half < 1e-6f);
    run.front().R = run.back().R = 0;
    return Lathe({run}, segments);
}

Mesh BuildCone(float radius, float height, int segments) {
    const float h = height / 2;
    std::vector<ProfileRun> runs;
    runs.push_back(Line(0, -h, radius, -h, 0, -1));
    // The slope runs along (-radius, height), and (height, radius) is at right angles to it:
    // -radius * height + height * radius = 0. Line brings it to length 1.
    runs.push_back(Line(radius, -h, 0, h, height, radius));
    return Lathe(runs, segments);
}

// [SECTION] Gem and plane

/// A cut gem in the unit box: a flat table on top, a crown of facets down to the girdle and
/// a pavilion narrowing to a point. Facets are flat, so each catches the light on its own.
Mesh BuildGem(int sides) {
    // The table ring is turned half a step against the girdle, so crown triangles alternate
    // between a base on the girdle and one on the table. Each side adds four facets: 32 triangles
    // for the default 8 sides.
    const float tableY = 0.5f, tableR = 0.28f, girdleY = 0.15f, girdleR = 0.5f, culetY = -0.5f;
    const Vector3 inside{0, 0, 0};
    Builder b;
    const float step = 2 * Math::Pi / float(sides);
    auto ring = [&](float r, float y, float k) {
        return Vector3{r * std::cos(k * step), y, r * std::sin(k * step)};
    };
    for (int k = 0; k < sides; ++k) {
        const Vector3 g0 = ring(girdleR, girdleY, float(k)), g1 = ring(girdleR, girdleY, k + 1.0f);
        const Vector3 t0 = ring(tableR, tableY, k + 0.5f), tPrev = ring(tableR, tableY, k - 0.5f);
        b.FlatTriangle(g0, g1, t0, inside);                       // crown, pointing up
        b.FlatTriangle(tPrev, g0, t0, inside);                    // crown, pointing down
        b.FlatTriangle(g0, g1, {0, culetY, 0}, {0, girdleY, 0});  // pavilion
        b.FlatTriangle({0, tableY, 0}, tPrev, t0, {0, 0, 0});     // table
    }
    return b.Finish();
}

Mesh BuildPlane(float width, float depth, int segments) {
    Builder b;
    const int n = std::max(1, segments);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float u = float(i) / float(n), v = float(j) / float(n);
            b.Vertex({(u - 0.5f) * width, 0, (v - 0.5f) * depth}, {0, 1, 0}, {u, v});
        }
    const auto cols = static_cast<std::uint32_t>(n + 1);
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(n); ++j)
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(n); ++i) {
            const std::uint32_t a = j * cols + i;
            // Seen from above (+y) with x right and z up the screen, a -> a+1 -> a+cols+1
            // turns counter-clockwise.
            b.Triangle(a, a + 1, a + cols + 1);
            b.Triangle(a, a + cols + 1, a + cols);
        }
    return b.Finish();
}

Mesh BuildQuad() {
    Builder b;
    const Vector3 n{0, 0, -1};
    b.Vertex({-0.5f, -0.5f, 0}, n, {0, 0});
    b.Vertex({0.5f, -0.5f, 0}, n, {1, 0});
    b.Vertex({0.5f, 0.5f, 0}, n, {1, 1});
    b.Vertex({-0.5f, 0.5f, 0}, n, {0, 1});
    b.Triangle(0, 1, 2);
    b.Triangle(0, 2, 3);
    return b.Finish();
}

}  // namespace

// [SECTION] Build and cache

Mesh Primitives::Build(const PrimitiveDesc& d) {
    if (std::string why = d.Validate(); !why.empty()) {
        Log::Error("primitive {}: {}; building a unit box instead", EnumName(d.Shape), why);
        return BuildRoundedBox({1, 1, 1}, 0, 1);
    }
    const int seg = d.Segments;
    const Vector3 s = d.Size;
    // Round shapes are built circular with the radius of x; an oval z is a scale afterwards.
    const float radius = s.x / 2;
    // With Size (2, 1, 1) the radius is 1 and z shrinks by 0.5.
    const Vector3 oval{1, 1, s.z / s.x};
    switch (d.Shape) {
        case PrimitiveShape::Box:
            return BuildRoundedBox(s, 0, 1);
        case PrimitiveShape::RoundedBox: {
            const float minHalf = std::min(s.x, std::min(s.y, s.z)) / 2;
            // For Size (1, 0.5, 2) minHalf is 0.25, so a Rounding of 0 gives r = 0.05.
            const float r = d.Rounding > 0 ? d.Rounding : 0.2f * minHalf;
            return BuildRoundedBox(s, r, seg ? seg : 3);
        }
        case PrimitiveShape::Cylinder:
            return Scaled(BuildCylinder(radius, s.y, d.Rounding, seg ? seg : 32), oval);
        case PrimitiveShape::Disc:
            return Scaled(BuildDisc(radius, s.y, d.Hole, d.Rounding, seg ? seg : 32), oval);
        case PrimitiveShape::Sphere:
            // Built with diameter 1 and scaled by the full size, so all three axes may differ.
            return Scaled(BuildSphere(0.5f, seg ? seg : 32), s);
        case PrimitiveShape::Capsule:
            // The two caps alone are as tall as the diameter, so a smaller y is raised to x.
            return Scaled(BuildCapsule(radius, std::max(s.y, s.x), seg ? seg : 24), oval);
        case PrimitiveShape::Cone:
            return Scaled(BuildCone(radius, s.y, seg ? seg : 32), oval);
        case PrimitiveShape::Gem:
            return Scaled(BuildGem(seg ? seg : 8), s);
        case PrimitiveShape::Plane:
            return BuildPlane(s.x, s.z, seg ? seg : 1);
    }
    // Every case above returns, so only a Shape value outside the enum gets here.
    return BuildRoundedBox({1, 1, 1}, 0, 1);
}

MeshRef Primitives::Get(const PrimitiveDesc& d) {
    // An invalid description is built (its error logged, a unit box) and never cached: a NaN
    // in the key would compare equal to another shape's and find that shape's mesh.
    if (!d.Validate().empty()) return std::make_shared<const Mesh>(Build(d));
    using Key = std::tuple<int, float, float, float, float, float, int>;
    // An entry whose mesh has gone stays behind, expired, and is filled again on the next request.
    static std::map<Key, std::weak_ptr<const Mesh>> cache;
    // Fields count as written: a cylinder with Segments 0 and one with 32 get separate entries,
    // though their meshes are equal.
    const Key key{
        static_cast<int>(d.Shape), d.Size.x, d.Size.y, d.Size.z, d.Rounding, d.Hole, d.Segments};
    if (auto it = cache.find(key); it != cache.end())
        if (auto mesh = it->second.lock()) return mesh;
    auto mesh = std::make_shared<const Mesh>(Build(d));
    cache[key] = mesh;
    // Only expired entries are swept out, so the map may stay above 256 while that many meshes are
    // in use. The new entry survives because `mesh` still holds it.
    if (cache.size() > 256)
        for (auto it = cache.begin(); it != cache.end();)
            it = it->second.expired() ? cache.erase(it) : std::next(it);
    return mesh;
}

bool FieldCodec<MeshRef>::Read(const nlohmann::json& j, MeshRef& out, ReadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (j.is_string()) {
        LoadErrors errors;
        // This overwrites `out` at once, so a failed load leaves it null.
        out = AssetDatabase::Load<Mesh>(j.get<std::string>(), &errors);
        if (!out) {
            ctx.Error("mesh \"" + j.get<std::string>() + "\" failed to load: " +
                      (errors.empty() ? std::string("cannot load") : errors.front().ToString()));
            return false;
        }
        return true;
    }
    if (!j.is_object()) {
        ctx.Error("expected a mesh asset path or a primitive object, got " + Detail::JsonKind(j));
        return false;
    }
    PrimitiveDesc desc;
    if (!FieldCodec<PrimitiveDesc>::Read(j, desc, ctx)) return false;
    // Checked before Get, so a bad object becomes an error of the data being read rather than a
    // logged unit box.
    if (std::string why = desc.Validate(); !why.empty()) {
        ctx.Error(why);
        return false;
    }
    out = Primitives::Get(desc);
    return true;
}

MeshRef Primitives::Box(const Vector3& size) {
    return Get({PrimitiveShape::Box, size});
}
MeshRef Primitives::RoundedBox(const Vector3& size, float rounding) {
    return Get({PrimitiveShape::RoundedBox, size, rounding});
}
MeshRef Primitives::Cylinder(float diameter, float height, float bevel) {
    return Get({PrimitiveShape::Cylinder, {diameter, height, diameter}, bevel});
}
MeshRef Primitives::Disc(float diameter, float thickness, float hole, float bevel) {
    // Bevel goes before hole here, because PrimitiveDesc declares Rounding before Hole.
    return Get({PrimitiveShape::Disc, {diameter, thickness, diameter}, bevel, hole});
}
MeshRef Primitives::Sphere(float diameter) {
    return Get({PrimitiveShape::Sphere, {diameter, diameter, diameter}});
}
MeshRef Primitives::Capsule(float diameter, float height) {
    return Get({PrimitiveShape::Capsule, {diameter, height, diameter}});
}
MeshRef Primitives::Cone(float diameter, float height) {
    return Get({PrimitiveShape::Cone, {diameter, height, diameter}});
}
MeshRef Primitives::Gem(const Vector3& size) {
    return Get({PrimitiveShape::Gem, size});
}
MeshRef Primitives::Plane(float width, float depth, int segments) {
    // 0 and 0.35 repeat the defaults of Rounding and Hole, which must be filled in to reach
    // Segments. A plane uses neither, but both are part of the cache key.
    return Get({PrimitiveShape::Plane, {width, 0, depth}, 0, 0.35f, segments});
}
MeshRef Primitives::Quad() {
    // The quad is no PrimitiveShape and cannot go through Get, so it keeps a weak reference of its
    // own.
    static std::weak_ptr<const Mesh> cached;
    if (auto m = cached.lock()) return m;
    auto m = std::make_shared<const Mesh>(BuildQuad());
    cached = m;
    return m;
}

}  // namespace Engine

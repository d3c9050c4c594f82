// Procedural primitives: every shape is a valid, closed, outward-facing mesh of the asked
// size and volume, with unit normals that agree with its triangles.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Primitives.h"

using namespace Engine;

namespace {

// Shapes are built from a table of descriptions and measured through their triangles: the enclosed
// volume shows size and winding, and a comparison of face and vertex normals shows whether
// lighting and winding agree. Both helpers read the mesh's index list in threes and share one
// winding rule. The remaining tests cover the sharing of equal shapes, the messages and fallback
// for invalid descriptions, and a mesh's own recalculated normals.
constexpr float kPi = 3.14159265f;

/// Volume enclosed by the triangles, positive when they face outwards (front faces are
/// counter-clockwise, so the outward normal of a, b, c is (c - a) x (b - a)).
float SignedVolume(const Mesh& m) {
    const auto& p = m.GetPositions();
    const auto& i = m.GetIndices();
    // Each triangle spans a tetrahedron with the origin, and the triple product is six times its
    // signed volume. For a = (1,0,0), b = (0,0,1), c = (0,1,0) it is 1, which gives 1/6. In a
    // closed mesh the parts outside the shape cancel, so the origin need not lie inside.
    double v = 0;
    // Written as t + 2 < size because the size is unsigned: size - 2 would wrap round on an empty
    // list.
    for (std::size_t t = 0; t + 2 < i.size(); t += 3)
        v += glm::dot(p[i[t]], glm::cross(p[i[t + 2]], p[i[t + 1]]));
    return float(v / 6.0);
}

/// Share of triangles whose face normal points the way their vertex normals do.
float FacingAgreement(const Mesh& m) {
    const auto& p = m.GetPositions();
    const auto& n = m.GetNormals();
    const auto& i = m.GetIndices();
    int agree = 0, total = 0;
    for (std::size_t t = 0; t + 2 < i.size(); t += 3) {
        const Vector3 face = glm::cross(p[i[t + 2]] - p[i[t]], p[i[t + 1]] - p[i[t]]);
        // A triangle without area has no direction to compare, so it counts neither for nor
        // against.
        if (glm::length(face) < 1e-9f) continue;
        ++total;
        if (glm::dot(face, n[i[t]] + n[i[t + 1]] + n[i[t + 2]]) > 0) ++agree;
    }
    // A mesh with no usable triangle scores 0 and so fails a check for 1, instead of dividing by
    // zero.
    return total ? float(agree) / float(total) : 0;
}

struct ShapeCase {
    const char* Name;
    PrimitiveDesc Desc;
    Vector3 BoundsSize;
    float Volume;  // 0: open surface, not checked
    // A share of Volume, not an absolute amount: 0.01 allows the cylinder of volume 9.42 to be off
    // by 0.094. Round shapes need it, as a regular 64-gon holds about 0.16 % less area than its
    // circle.
    float VolumeTolerance;
};

// Sums the inner box, a slab of thickness r on each of the six faces, quarter cylinders along the
// edges and one sphere split over the corners. For {2, 1, 3} and r = 0.3 the inner box is {1.4,
// 0.4, 2.4}, and 1.344 + 2.928 + 1.188 + 0.113 = 5.573. Valid only while 2r is no more than the
// shortest side.
float RoundedBoxVolume(Vector3 s, float r) {
    const Vector3 in = s - Vector3(2 * r);
    return in.x * in.y * in.z + 2 * r * (in.x * in.y + in.y * in.z + in.x * in.z) +
           kPi * r * r * (in.x + in.y + in.z) + 4.0f / 3 * kPi * r * r * r;
}

std::vector<ShapeCase> Cases() {
    return {
        // name           description                                         bounds          volume
        {"box", {PrimitiveShape::Box, {1, 2, 3}}, {1, 2, 3}, 6, 1e-4f},
        {"rounded box",
         {PrimitiveShape::RoundedBox, {2, 1, 3}, 0.3f, 0.35f, 6},
         {2, 1, 3},
         RoundedBoxVolume({2, 1, 3}, 0.3f),
         0.01f},
        {"cylinder",
         {PrimitiveShape::Cylinder, {2, 3, 2}, 0, 0.35f, 64},
         {2, 3, 2},
         kPi * 3,
         0.01f},
        {"bevelled cylinder",
         {PrimitiveShape::Cylinder, {2, 1, 2}, 0.1f, 0.35f, 64},
         {2, 1, 2},
         0,
         0},
        {"disc with a hole",
         {PrimitiveShape::Disc, {2, 0.4f, 2}, 0, 0.5f, 64},
         {2, 0.4f, 2},
         kPi * (1 - 0.25f) * 0.4f,
         0.01f},
        {"bevelled disc",
         {PrimitiveShape::Disc, {1.2f, 0.2f, 1.2f}, 0.04f, 0.3f, 48},
         {1.2f, 0.2f, 1.2f},
         0,
         0},
        {"sphere",
         {PrimitiveShape::Sphere, {2, 2, 2}, 0, 0.35f, 64},
         {2, 2, 2},
         4.0f / 3 * kPi,
         0.01f},
        {"oval sphere", {PrimitiveShape::Sphere, {1, 2, 3}, 0, 0.35f, 64}, {1, 2, 3}, kPi, 0.01f},
        {"capsule",
         {PrimitiveShape::Capsule, {1, 3, 1}, 0, 0.35f, 64},
         {1, 3, 1},
         kPi * 0.25f * 2 + 4.0f / 3 * kPi * 0.125f,
         0.01f},
        {"cone", {PrimitiveShape::Cone, {2, 3, 2}, 0, 0.35f, 64}, {2, 3, 2}, kPi * 3 / 3, 0.01f},
        {"gem", {PrimitiveShape::Gem, {1, 1, 1}}, {1, 1, 1}, 0, 0},
        {"plane", {PrimitiveShape::Plane, {4, 0, 6}, 0, 0.35f, 3}, {4, 0, 6}, 0, 0},
    };
}

}  // namespace

TEST(Primitives, EveryShapeIsAValidOutwardFacingMeshOfItsSize) {
    for (const ShapeCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const Mesh m = Primitives::Build(c.Desc);
        EXPECT_EQ(m.Validate(), "");
        ASSERT_GT(m.GetTriangleCount(), 0u);
        // Must hold before FacingAgreement runs, since it looks up normals by vertex index.
        ASSERT_EQ(m.GetNormals().size(), m.GetVertexCount());
        ASSERT_EQ(m.GetUvs().size(), m.GetVertexCount());
        for (const Vector3& n : m.GetNormals())
            ASSERT_NEAR(glm::length(n), 1, 1e-4f);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(m.GetBounds().Size()[axis], c.BoundsSize[axis], 1e-3f) << "axis " << axis;
        EXPECT_NEAR(glm::length(m.GetBounds().Center()), 0, 1e-3f);
        // Exact equality is sound here: equal counts divide to exactly 1, and a single flipped
        // triangle gives less.
        EXPECT_EQ(FacingAgreement(m), 1.0f);
        // Closed shapes without a volume formula in the table still have to enclose a positive
        // volume, which catches inverted winding; the plane encloses nothing and is left out.
        if (c.Volume > 0) {
            EXPECT_NEAR(SignedVolume(m), c.Volume, c.Volume * c.VolumeTolerance);
        } else if (c.Desc.Shape != PrimitiveShape::Plane) {
            EXPECT_GT(SignedVolume(m), 0);
        }
    }
}

TEST(Primitives, PlaneFacesUpAndQuadFacesTheCamera) {
    const MeshRef plane = Primitives::Plane(2, 2);
    for (const Vector3& n : plane->GetNormals())
        EXPECT_EQ(n, Vector3(0, 1, 0));
    EXPECT_EQ(FacingAgreement(*plane), 1.0f);
    const MeshRef quad = Primitives::Quad();
    EXPECT_EQ(FacingAgreement(*quad), 1.0f);
    EXPECT_EQ(quad->GetNormals().front(), Vector3(0, 0, -1));
}

TEST(Primitives, SameDescriptionSharesOneMeshWhileItIsHeld) {
    MeshRef a = Primitives::Disc(1, 0.2f, 0.3f);
    MeshRef b = Primitives::Disc(1, 0.2f, 0.3f);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, Primitives::Disc(1, 0.2f, 0.4f));
    // The id is kept rather than the address, because a new mesh may be allocated where the freed
    // one was.
    const std::uint64_t id = a->GetId();
    a.reset();
    // With the last holder gone the shared mesh dies, so the next request builds a new one.
    b.reset();
    EXPECT_NE(Primitives::Disc(1, 0.2f, 0.3f)->GetId(), id);
}

TEST(Primitives, InvalidDescriptionsNameTheirField) {
    struct Case {
        PrimitiveDesc Desc;
        const char* Mentions;
    };
    const Case cases[] = {
        {{PrimitiveShape::Box, {1, -1, 1}}, "Size"},
        {{PrimitiveShape::Sphere, {1, 1, 1}, -0.1f}, "Rounding"},
        {{PrimitiveShape::Disc, {1, 1, 1}, 0, 0.99f}, "Hole"},
        {{PrimitiveShape::Cylinder, {1, 1, 1}, 0, 0.3f, 2}, "Segments"},
        {{PrimitiveShape::Plane, {1, 0, 0}}, "Size"},
    };
    for (const Case& c : cases)
        EXPECT_NE(c.Desc.Validate().find(c.Mentions), std::string::npos) << c.Desc.Validate();
    // A plane may have zero height; the plane in the table fails for its zero depth.
    EXPECT_EQ((PrimitiveDesc{PrimitiveShape::Plane, {1, 0, 1}}).Validate(), "");
    // Built anyway, an invalid one falls back to a unit box instead of a broken mesh.
    EXPECT_EQ(Primitives::Build(cases[0].Desc).GetBounds().Size(), Vector3(1, 1, 1));
}

TEST(Primitives, InvalidSizeNeverFindsAnotherShapesSharedMesh) {
    // A NaN compares neither less nor greater than any size.
    const MeshRef wide = Primitives::Box({3, 1, 1});
    // Has to exist before the bad request, whose error message it collects.
    Log::Capture log;
    const MeshRef bad = Primitives::Box({std::nanf(""), 1, 1});
    // A lookup that only asks which size is less would take NaN for equal to 3 and return the wide
    // box.
    EXPECT_NE(bad, wide);
    EXPECT_EQ(bad->GetBounds().Size(), Vector3(1, 1, 1));
    EXPECT_TRUE(log.Contains("Size must be positive", LogLevel::Error));
    // The bad request has not disturbed the entry for the valid size.
    EXPECT_EQ(Primitives::Box({3, 1, 1}), wide);
}

TEST(Mesh, RecalculatedNormalsFaceTheFrontOfTheTriangles) {
    Mesh m;
    // With a at the origin, (c - a) x (b - a) is (0,1,0) x (1,0,0) = (0,0,-1).
    m.Set({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {}, {0, 1, 2});
    m.RecalculateNormals();
    // Counter-clockwise as seen from -z (a camera looking along +z) faces that camera.
    EXPECT_EQ(m.GetNormals()[0], Vector3(0, 0, -1));
    const auto version = m.GetVersion();
    // SetIndices accepts the bad value and only Validate reports it. The message gives the place
    // in the list, 2, and not the value 5 stored there.
    m.SetIndices({0, 1, 5});
    EXPECT_GT(m.GetVersion(), version);
    EXPECT_NE(m.Validate().find("index 2"), std::string::npos) << m.Validate();
}

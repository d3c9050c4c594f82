// Coarser versions of shared primitives drawn where they are small on the screen, and the lit
// program variants without a texture or vertex colours: fewer triangles and less work per
// pixel, the same picture.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "tests/engine/render/RenderFixture.h"

using namespace Engine;
using TestSupport::Near;

namespace {

TEST(MeshDetail, SharedRoundShapesCarryCoarserVersionsWithGrowingError) {
    const struct {
        const char* What;
        PrimitiveDesc Desc;
    } cases[] = {
        {"sphere", {PrimitiveShape::Sphere, {0.3f, 0.32f, 0.3f}}},
        {"cylinder", {PrimitiveShape::Cylinder, {0.15f, 0.72f, 0.15f}}},
        {"bevelled disc", {PrimitiveShape::Disc, {1.2f, 0.15f, 1.2f}, 0.03f}},
        {"capsule", {PrimitiveShape::Capsule, {0.4f, 1.2f, 0.4f}}},
        {"cone", {PrimitiveShape::Cone, {1, 2, 1}}},
        {"rounded box", {PrimitiveShape::RoundedBox, {0.44f, 0.56f, 0.27f}, 0.08f}},
        {"cylinder of 10 segments", {PrimitiveShape::Cylinder, {1, 1, 1}, 0, 0.35f, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const MeshRef full = Primitives::Get(c.Desc);
        const auto& details = full->GetDetails();
        ASSERT_FALSE(details.empty());
        std::size_t triangles = full->GetTriangleCount();
        float error = 0;
        for (const MeshDetail& d : details) {
            ASSERT_TRUE(d.Coarse);
            EXPECT_TRUE(d.Coarse->Validate().empty());
            EXPECT_LT(d.Coarse->GetTriangleCount(), triangles);
            EXPECT_GT(d.Error, error);
            // The coarse shape fills the shape's box but for its error (it strays inwards,
            // between its corners).
            const Bounds& b = d.Coarse->GetBounds();
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_LE(b.Max[axis], c.Desc.Size[axis] / 2 + 1e-4f) << axis;
                EXPECT_GE(b.Max[axis], c.Desc.Size[axis] / 2 - d.Error - 1e-4f) << axis;
            }
            triangles = d.Coarse->GetTriangleCount();
            error = d.Error;
        }
        // Every coarse vertex lies on the full shape's surface or within its error inside
        // it: checked for the sphere, whose surface is known.
        if (c.Desc.Shape == PrimitiveShape::Sphere) {
            const Vector3 half = c.Desc.Size * 0.5f;
            for (const Vector3& p : details.back().Coarse->GetPositions())
                EXPECT_NEAR(glm::length(p / half), 1.0f, 1e-4f);
        }
    }
    // Shapes that are flat or faceted have none; nor has a changed copy.
    EXPECT_TRUE(Primitives::Box({1, 2, 3})->GetDetails().empty());
    EXPECT_TRUE(Primitives::Gem()->GetDetails().empty());
    EXPECT_TRUE(Primitives::Plane(4, 4, 4)->GetDetails().empty());
    Mesh copy(*Primitives::Sphere(1));
    EXPECT_TRUE(copy.GetDetails().empty());
    auto edited = std::make_shared<Mesh>(Primitives::Build({PrimitiveShape::Sphere}));
    edited->SetDetails(Primitives::Sphere(1)->GetDetails());
    edited->SetColors(std::vector<Color>(edited->GetVertexCount(), Color::White()));
    EXPECT_TRUE(edited->GetDetails().empty()) << "a change drops the coarser versions";
}

class MeshDetailFrame : public TestSupport::RenderFixture {
protected:
    /// Draws `mesh` (unlit white on black) at `distance` and returns the picture.
    PixelImage Draw(const MeshRef& mesh, float distance, float scale = 1) {
        if (!_shape) {
            AddCamera().BackgroundColor = Color::Black();
            _shape = &AddShape(mesh, Unlit(Color::White()), {0, 0, distance});
        }
        _shape->SharedMesh = mesh;
        _shape->GetTransform().SetPosition({0, 0, distance});
        _shape->GetTransform().SetLocalScale(Vector3(scale));
        return Frame();
    }
    static int Differing(const PixelImage& a, const PixelImage& b) {
        int n = 0;
        for (int y = 0; y < a.GetHeight(); ++y)
            for (int x = 0; x < a.GetWidth(); ++x) {
                const Rgba8 c = b.At(x, y);
                if (!Near(a.At(x, y), {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1}, 24)) ++n;
            }
        return n;
    }
    static int Covered(const PixelImage& img) {
        int n = 0;
        for (int y = 0; y < img.GetHeight(); ++y)
            for (int x = 0; x < img.GetWidth(); ++x)
                if (img.At(x, y).r > 128) ++n;
        return n;
    }

private:
    MeshRenderer* _shape = nullptr;
};

TEST_F(MeshDetailFrame, AFarSphereDrawsFewerTrianglesAndTheSamePixels) {
    const MeshRef shared = Primitives::Sphere(1);
    // A copy has no coarser versions: it is drawn in full wherever it is.
    const MeshRef full = std::make_shared<const Mesh>(*shared);
    for (const float distance : {3.0f, 12.0f, 40.0f}) {
        SCOPED_TRACE(distance);
        const PixelImage reference = Draw(full, distance);
        const int fullTriangles = renderer->GetStats().Triangles;
        EXPECT_EQ(fullTriangles, int(shared->GetTriangleCount()));
        const PixelImage drawn = Draw(shared, distance);
        const int triangles = renderer->GetStats().Triangles;
        if (distance > 20)
            EXPECT_LT(triangles, fullTriangles / 3);
        else
            EXPECT_LE(triangles, fullTriangles);
        // The outline moves by under half a pixel: a few edge pixels at most change.
        const int area = Covered(reference);
        ASSERT_GT(area, 0);
        EXPECT_LE(Differing(reference, drawn), std::max(4, int(std::sqrt(float(area)) * 1.5f)))
            << "of " << area << " pixels covered";
    }
    // The object's scale counts: the same far sphere made large is drawn finer.
    Draw(shared, 40);
    const int small = renderer->GetStats().Triangles;
    Draw(shared, 40, 8);
    EXPECT_GT(renderer->GetStats().Triangles, small);
}

TEST_F(MeshDetailFrame, CoarserVersionsAreOnTheGpuBeforeTheyAreNeeded) {
    const MeshRef sphere = Primitives::Sphere(1);
    AddCamera().BackgroundColor = Color::Black();
    MeshRenderer& r = AddShape(sphere, Unlit(Color::White()), {0, 0, 60});
    Frame();
    EXPECT_GE(renderer->GetStats().Uploads, int(sphere->GetDetails().size()) + 1);
    // Coming near, the finer versions are drawn without anything going up.
    for (const float distance : {30.0f, 10.0f, 4.0f, 2.0f}) {
        r.GetTransform().SetPosition({0, 0, distance});
        Frame();
        EXPECT_EQ(renderer->GetStats().Uploads, 0) << distance;
    }
    EXPECT_EQ(renderer->GetStats().Triangles, int(sphere->GetTriangleCount()));
}

TEST_F(MeshDetailFrame, TexturesAndVertexColoursMultiplyTheBaseColourInEveryVariant) {
    const Color tint{0.5f, 1, 1, 1};
    const auto texture = Texture::FromPixels(1, 1, {255, 128, 255, 255});
    const struct {
        const char* What;
        bool Textured;
        bool Colored;
        Color Expected;
    } cases[] = {
        {"plain", false, false, {0.5f, 1, 1, 1}},
        {"textured", true, false, {0.5f, 0.5f, 1, 1}},
        {"vertex colours", false, true, {0.5f, 1, 0.25f, 1}},
        {"both", true, true, {0.5f, 0.5f, 0.25f, 1}},
    };
    AddCamera().BackgroundColor = Color::Black();
    MeshRenderer& shape = AddShape(Primitives::Box({2, 2, 2}), Unlit(tint), {0, 0, 6});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        auto mesh = std::make_shared<Mesh>(*Primitives::Box({2, 2, 2}));
        if (c.Colored)
            mesh->SetColors(std::vector<Color>(mesh->GetVertexCount(), {1, 1, 0.25f, 1}));
        shape.SharedMesh = mesh;
        Material& m = shape.GetMaterial();
        m.MainTexture = c.Textured ? texture : nullptr;
        EXPECT_TRUE(Near(Frame().At(kWidth / 2, kHeight / 2), c.Expected));
    }
}

}  // namespace

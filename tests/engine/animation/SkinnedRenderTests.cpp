// The renderer's skinning path under the offscreen driver: the skinned arm is drawn where its
// bones put it (a bent elbow moves the forearm on screen), blend shapes change its drawn width,
// and culling uses the posed bounds.
#include <gtest/gtest.h>

#include "engine/platform/EngineTypeRegistration.h"
#include "tests/engine/animation/SkinTestKit.h"
#include "tests/engine/render/RenderFixture.h"

using namespace Engine;
using TestSupport::Near;

namespace {

class SkinnedRender : public TestSupport::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterEngineTypes();
        SkinTest::WriteModel(assets);
        cam = &AddCamera({0, 1, -4});
        cam->BackgroundColor = Color::Black();
        arm = &SkinTest::Build(*scene);
        Material m;
        m.Unlit = true;
        arm->SharedMaterial = std::make_shared<Material>(m);
    }

    Rgba8 At(const PixelImage& img, const Vector3& world) {
        const Vector3 s = cam->WorldToScreenPoint(world);
        return img.At(Vector2(s.x, s.y));
    }
    /// Pixels across the screen row through `world` that are not background.
    int Span(const PixelImage& img, const Vector3& world) {
        const int y = int(cam->WorldToScreenPoint(world).y);
        int n = 0;
        for (int x = 0; x < img.GetWidth(); ++x)
            if (img.At(x, y).r > 128) ++n;
        return n;
    }

    TestSupport::TempAssets assets;
    Camera* cam = nullptr;
    SkinnedMeshRenderer* arm = nullptr;
};

}  // namespace

TEST_F(SkinnedRender, DrawsTheArmWhereItsBonesAre) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, black{0, 0, 0, 1};
    PixelImage img = Frame();
    EXPECT_TRUE(Near(At(img, {0, 1.5f, 0}), red));
    EXPECT_TRUE(Near(At(img, {0, 0.5f, 0}), red));
    EXPECT_TRUE(Near(At(img, {0, -0.05f, 0}), green)) << "the ball on the tip";
    EXPECT_TRUE(Near(At(img, {0.6f, 1, 0}), black));

    // Bending the elbow swings the forearm and the ball out to the side (+x is to the right).
    arm->GetTransform().GetParent()->Find("Upper/Lower")->SetLocalEulerAngles({0, 0, 90});
    img = Frame();
    EXPECT_TRUE(Near(At(img, {0, 1.5f, 0}), red)) << "the upper arm stays";
    EXPECT_TRUE(Near(At(img, {0.5f, 1, 0}), red));
    EXPECT_TRUE(Near(At(img, {1.05f, 1, 0}), green));
    EXPECT_TRUE(Near(At(img, {0, 0.5f, 0}), black)) << "nothing is left where the forearm was";
}

TEST_F(SkinnedRender, BlendShapesChangeTheDrawnWidth) {
    const int thin = Span(Frame(), {0, 1.5f, 0});
    arm->SetBlendShapeWeight(0, 100);
    const int big = Span(Frame(), {0, 1.5f, 0});
    arm->SetBlendShapeWeight(0, 150);
    const int bigger = Span(Frame(), {0, 1.5f, 0});
    EXPECT_GT(thin, 5);
    EXPECT_NEAR(float(big) / float(thin), 2.0f, 0.25f);
    EXPECT_NEAR(float(bigger) / float(thin), 2.5f, 0.3f);
}

TEST_F(SkinnedRender, CullsByThePosedBounds) {
    // The model root sits off screen, but the bent arm reaches into view.
    Transform& root = *arm->GetTransform().GetParent();
    root.SetPosition({-2.8f, 0, 0});
    Transform* upper = root.Find("Upper");
    upper->SetLocalEulerAngles({0, 0, 90});  // the whole arm points right, towards the centre
    const PixelImage img = Frame();
    EXPECT_TRUE(Near(At(img, {-1.0f, 2, 0}), Color{1, 0, 0, 1}));
    EXPECT_EQ(renderer->GetStats().MeshesDrawn, 1);
}

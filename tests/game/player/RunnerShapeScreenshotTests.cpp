// A headless screenshot of the runner in its three body shapes side by side, from the front:
// thin (an empty barbell), normal (a quarter of the carry limit) and muscular (at the limit),
// shaped as the game shapes it (model scale 0.8 + share x 0.5; above a quarter the muscular
// blend shape, below it the thin one). The picture is checked by its pixels: each runner's
// silhouette is wider than the one before, at the chest and at the arms, and the body's
// colours are there. Set BRAWNLANE_KEEP_SCREENSHOTS to a folder to keep the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/animation/Animator.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/platform/EngineTypeRegistration.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/support/Guards.h"
#include "tests/support/TempAssets.h"

using namespace Engine;

namespace {

class RunnerShapes : public TestSupport::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterEngineTypes();
    }
    TestSupport::AssetRootGuard root{TestSupport::ShippedAssets()};

    /// The worn body skin at `x`, facing the camera, shaped for a share of the carry limit.
    GameObject& Runner(float x, float share) {
        LoadErrors errors;
        auto skin = AssetDatabase::Load<Template>("Prefabs/BodySkins/BodySkin1", &errors);
        EXPECT_TRUE(skin) << (errors.empty() ? "" : errors.front().ToString());
        GameObject& holder = scene->CreateGameObject("Runner");
        holder.GetTransform().SetPosition({x, 0, 0});
        GameObject* model = Instantiate(skin, &holder.GetTransform(), false);
        const float s = 0.8f + share * 0.5f;
        model->GetTransform().SetLocalScale({s, s, s});
        auto* body = model->GetComponentInChildren<SkinnedMeshRenderer>();
        const float w = share * 200 - 50;
        body->SetBlendShapeWeight(0, w > 0 ? w : 0);
        body->SetBlendShapeWeight(1, w > 0 ? 0 : -2 * w);
        return *model;
    }

    /// Pixels of the body in the screen columns [x0, x1), and its width along the row
    /// through `height` (world units) there.
    struct Silhouette {
        int Area = 0;
        int Width = 0;
    };
    Silhouette Measure(const PixelImage& img, const Camera& cam, int x0, int x1, float height) {
        Silhouette s;
        const int row = int(cam.WorldToScreenPoint({0, height, 0}).y);
        int left = x1, right = x0;
        for (int y = 0; y < img.GetHeight(); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, img.GetWidth()); ++x) {
                if (TestSupport::Near(img.At(x, y), kSky, 6)) continue;
                ++s.Area;
                if (y == row) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                }
            }
        s.Width = std::max(0, right - left);
        return s;
    }

    static constexpr Color kSky{0.55f, 0.8f, 0.95f, 1};
};

}  // namespace

TEST_F(RunnerShapes, ThinNormalAndMuscularFromTheFront) {
    Camera& cam = AddCamera({0, 1.1f, 8.6f}, {2, 180, 0});
    cam.BackgroundColor = kSky;
    cam.FieldOfView = 40;
    GameObject& env = scene->CreateGameObject("Environment");
    auto& settings = env.AddComponent<RenderSettings>();
    settings.AmbientSky = {0.55f, 0.6f, 0.68f, 1};
    settings.AmbientGround = {0.4f, 0.36f, 0.33f, 1};
    GameObject& sun = scene->CreateGameObject("Sun");
    sun.GetTransform().SetEulerAngles({40, 160, 0});
    sun.AddComponent<Light>().Intensity = 0.75f;

    // Seen from the front, the runner at +x is on the left of the picture.
    const float xs[3] = {1.0f, 0, -1.05f};
    const float shares[3] = {0, 0.25f, 1};
    for (int i = 0; i < 3; ++i)
        Runner(xs[i], shares[i]);
    scene->RunFrames(20);
    const PixelImage img = Frame();

    TestSupport::TempDir dir;
    std::string error;
    ASSERT_TRUE(img.WritePng((dir.Path() / "runner_shapes.png").string(), error)) << error;
    if (const char* keep = std::getenv("BRAWNLANE_KEEP_SCREENSHOTS"))
        img.WritePng((std::filesystem::path(keep) / "runner_shapes.png").string(), error);

    // Each runner in its own third of the picture, measured at its belly (which the arms do
    // not reach): each bigger and wider than the one before.
    Silhouette s[3];
    int edges[4] = {0, 0, 0, img.GetWidth()};
    edges[1] = int(
        (cam.WorldToScreenPoint({xs[0], 1, 0}).x + cam.WorldToScreenPoint({xs[1], 1, 0}).x) / 2);
    edges[2] = int(
        (cam.WorldToScreenPoint({xs[1], 1, 0}).x + cam.WorldToScreenPoint({xs[2], 1, 0}).x) / 2);
    for (int i = 0; i < 3; ++i)
        s[i] = Measure(img, cam, edges[i], edges[i + 1], (0.8f + shares[i] * 0.5f) * 1.15f);
    EXPECT_GT(s[0].Area, 1000) << "the thin runner is drawn";
    EXPECT_GT(s[1].Area, s[0].Area * 1.2f);
    EXPECT_GT(s[2].Area, s[1].Area * 1.6f);
    EXPECT_GT(s[1].Width, s[0].Width * 1.1f);
    EXPECT_GT(s[2].Width, s[1].Width * 1.3f);
    // The picture holds the whole of them: nothing touches its sides.
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x : {0, img.GetWidth() - 1})
            ASSERT_TRUE(TestSupport::Near(img.At(x, y), kSky, 6)) << x << ", " << y;

    // The top's colour and the skin's are on screen, lit.
    int top = 0, skin = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x) {
            const Rgba8 p = img.At(x, y);
            if (p.r > 150 && p.g < 110 && p.b < 90) ++top;
            if (p.r > 150 && p.g > 100 && p.g < 200 && p.b > 50 && p.b < 150 && p.r > p.g) ++skin;
        }
    EXPECT_GT(top, 300);
    EXPECT_GT(skin, 300);
}

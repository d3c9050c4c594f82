// Camera math without a window: world-to-screen of known points, screen rays, the main
// camera, culling distances, and cameras authored in templates.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/Template.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/EngineTypeRegistration.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "tests/support/TempAssets.h"

using namespace Engine;

namespace {

// Gives each test its own scene and a portrait screen of 540 by 960. The screen size is shared
// state, so TearDown puts the default back for the tests that follow.
class CameraMath : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(540, 960); }
    void TearDown() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }
    // Each call makes a new object in the scene, which owns the camera; the reference is good only
    // while the scene lives. Angles are in degrees.
    Camera& Add(const Vector3& position, const Vector3& euler) {
        GameObject& go = scene.CreateGameObject("Camera");
        go.GetTransform().SetPosition(position);
        go.GetTransform().SetEulerAngles(euler);
        return go.AddComponent<Camera>();
    }
    Scene scene;
};

void ExpectNear(const Vector3& got, const Vector3& want, float tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

}  // namespace

TEST_F(CameraMath, WorldToScreenOfKnownPoints) {
    // Field of view 90: at 10 units ahead the screen spans +-10 up and down, +-10 * 540/960
    // sideways.
    Camera& cam = Add({0, 0, 0}, {0, 0, 0});
    cam.FieldOfView = 90;
    // This is 5.625, the sideways reach at depth 10, so a point there lands on the right edge at x
    // = 540.
    const float halfWide = 10 * 540.0f / 960.0f;
    struct Case {
        Vector3 World;
        Vector3 Screen;
    };
    // In the fifth row, half of the sideways reach to the left gives 270 - 135 = 135, and 5 of 10
    // units up gives 480 + 240 = 720. In the last row the depth is doubled, so 5 units up is a
    // quarter of the half height: 480 + 120 = 600.
    const Case cases[] = {
        // world                      screen (pixels, bottom-left origin; z ahead)
        {{0, 0, 10}, {270, 480, 10}},
        {{0, 10, 10}, {270, 960, 10}},
        {{0, -10, 10}, {270, 0, 10}},
        {{halfWide, 0, 10}, {540, 480, 10}},
        {{-halfWide / 2, 5, 10}, {135, 720, 10}},
        {{0, 5, 20}, {270, 600, 20}},
    };
    for (const Case& c : cases)
        ExpectNear(cam.WorldToScreenPoint(c.World), c.Screen, 1e-2f);

    // Moved and turned: a camera at (5, 2, 0) facing -x sees (-5, 2, 0) dead ahead, and +z on
    // its right.
    Camera& turned = Add({5, 2, 0}, {0, 270, 0});
    turned.FieldOfView = 90;
    ExpectNear(turned.WorldToScreenPoint({-5, 2, 0}), {270, 480, 10}, 1e-2f);
    EXPECT_GT(turned.WorldToScreenPoint({-5, 2, 1}).x, 270);
    // The z result is the distance along the view direction: the origin lies 5 units ahead of this
    // camera.
    EXPECT_LT(turned.WorldToScreenPoint({0, 0, 0}).z, 10);
}

TEST_F(CameraMath, ScreenPointsAndRaysInvertWorldToScreen) {
    // Both a tilt and a turn are used so that an error in one axis cannot cancel out.
    Camera& cam = Add({1, 6, -8}, {25, 10, 0});
    for (const Vector3 world : {Vector3{0, 0, 0}, Vector3{2, -1, 15}, Vector3{-3, 4, 3}}) {
        const Vector3 screen = cam.WorldToScreenPoint(world);
        // The screen point keeps its depth in z, which is what makes the way back to one world
        // point possible. The ray below gets only x and y.
        ExpectNear(cam.ScreenToWorldPoint(screen), world, 1e-3f);
        const Ray ray = cam.ScreenPointToRay({screen.x, screen.y});
        // The direction must have length 1 for the cross product below to equal the point's
        // distance from the ray's line.
        EXPECT_NEAR(glm::length(ray.Direction), 1, 1e-5f);
        // The ray starts on the near plane and passes through the point.
        EXPECT_NEAR(glm::dot(ray.Origin - cam.GetTransform().GetPosition(),
                             cam.GetTransform().GetForward()),
                    cam.NearClipPlane, 1e-4f);
        const Vector3 toPoint = world - ray.Origin;
        EXPECT_NEAR(glm::length(glm::cross(toPoint, ray.Direction)), 0, 1e-3f);
        // The cross product is also zero for a point behind the origin; the positive dot product
        // rules that out.
        EXPECT_GT(glm::dot(toPoint, ray.Direction), 0);
    }
    ExpectNear(cam.ViewportPointToRay({0.5f, 0.5f}).Direction, cam.GetTransform().GetForward(),
               1e-5f);
}

TEST_F(CameraMath, RenderTargetSizeSetsTheScreenOfItsCamera) {
    Camera& cam = Add({0, 0, 0}, {0, 0, 0});
    // The target's 100 by 50 pixels replace the screen's 540 by 960 for this camera: the aspect is
    // 2 and the centre is (50, 25).
    cam.TargetTexture = Texture::CreateRenderTarget(100, 50);
    EXPECT_EQ(cam.GetPixelWidth(), 100);
    EXPECT_FLOAT_EQ(cam.GetAspect(), 2);
    ExpectNear(cam.WorldToScreenPoint({0, 0, 5}), {50, 25, 5}, 1e-3f);
}

TEST_F(CameraMath, MainCameraIsTheTaggedOneElseTheFirstOnScreen) {
    Camera& low = Add({0, 0, 0}, {0, 0, 0});
    Camera& high = Add({0, 0, 0}, {0, 0, 0});
    Camera& offscreen = Add({0, 0, 0}, {0, 0, 0});
    low.Depth = 1;
    high.Depth = 5;
    // With the lowest depth this camera would come first, so GetMain returning `low` shows that
    // cameras drawing into a texture are passed over.
    offscreen.Depth = -1;
    offscreen.TargetTexture = Texture::CreateRenderTarget(8, 8);
    EXPECT_EQ(Camera::GetMain(), &low);
    // The full list does include the offscreen camera, and is sorted by rising depth: -1, 1, 5.
    EXPECT_EQ(Camera::GetAllCameras(), (std::vector<Camera*>{&offscreen, &low, &high}));
    // The tag outweighs depth, so the camera at 5 now wins over the one at 1.
    high.GetGameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::GetMain(), &high);
    // A disabled camera does not count even with the tag, and the choice falls back to the lowest
    // depth on screen.
    high.SetEnabled(false);
    EXPECT_EQ(Camera::GetMain(), &low);
}

TEST_F(CameraMath, ZeroLayerDistanceMeansTheFarPlane) {
    Camera& cam = Add({0, 0, 0}, {0, 0, 0});
    cam.FarClipPlane = 500;
    // The index is the layer. The smaller of the layer's distance and the far plane applies: 1000
    // is cut to 500, while 80 stays.
    cam.LayerCullDistances[13] = 1000;
    cam.LayerCullDistances[3] = 80;
    EXPECT_EQ(cam.GetCullDistance(0), 500);
    EXPECT_EQ(cam.GetCullDistance(3), 80);
    EXPECT_EQ(cam.GetCullDistance(13), 500) << "never beyond the far plane";
}

TEST(CameraTemplate, ReadsMaskLayerDistancesAndRejectsBadValues) {
    TestSupport::TempAssets assets;
    TestSupport::ProjectSettingsGuard settings;
    RegisterEngineTypes();
    // The name has to be known before FromJson runs, because layer names are resolved, and unknown
    // ones reported, while the template is loaded.
    ProjectSettings::Get().SetLayerName(13, "Background");
    LoadErrors errors;
    auto tmpl = Template::FromJson({{"name", "Cam"},
                                    {"components",
                                     {{{"type", "Camera"},
                                       {"CullingMask", {0, "Background"}},
                                       {"LayerCullDistances", {80, 80, 80}},
                                       {"BackgroundColor", "#336699"},
                                       {"ClearFlags", "DepthOnly"}}}}},
                                   "cam", errors);
    ASSERT_TRUE(tmpl) << (errors.empty() ? "" : errors.front().ToString());
    Scene scene;
    Camera* cam = Instantiate(*tmpl, nullptr, false, &scene)->GetComponent<Camera>();
    ASSERT_TRUE(cam);
    // A mask may mix layer numbers and names: 0 sets bit 0 and "Background" sets bit 13, together
    // 8193.
    EXPECT_EQ(cam->CullingMask.Value, (1u << 0) | (1u << 13));
    EXPECT_EQ(cam->LayerCullDistances[2], 80);
    // Only three distances were given, so layer 3 keeps 0 and is drawn up to the far plane.
    EXPECT_EQ(cam->LayerCullDistances[3], 0);
    EXPECT_EQ(cam->ClearFlags, CameraClearFlags::DepthOnly);
    // The last pair of "#336699" is blue: 0x99 is 153, and 153 / 255 = 0.6.
    EXPECT_NEAR(cam->BackgroundColor.b, 0x99 / 255.0f, 1e-6f);

    struct Bad {
        nlohmann::json Field;
        const char* Mentions;
    };
    const Bad bad[] = {
        {{{"CullingMask", {"Nowhere"}}}, "unknown layer name \"Nowhere\""},
        {{{"CullingMask", {40}}}, "out of range"},
        {{{"LayerCullDistances", {1, -5}}}, "must not be negative"},
        {{{"ClearFlags", "Sky"}}, "unknown value \"Sky\""},
    };
    for (const Bad& b : bad) {
        // The row holds only the faulty field, so a copy is completed with the type. That leaves
        // one thing wrong per template, and the first error must be about it.
        nlohmann::json component = b.Field;
        component["type"] = "Camera";
        LoadErrors errs;
        EXPECT_FALSE(
            Template::FromJson({{"name", "Cam"}, {"components", {component}}}, "bad", errs));
        // Stops the test here if nothing was reported, as front() on an empty list is undefined.
        ASSERT_FALSE(errs.empty());
        EXPECT_NE(errs.front().ToString().find(b.Mentions), std::string::npos)
            << errs.front().ToString();
    }
}

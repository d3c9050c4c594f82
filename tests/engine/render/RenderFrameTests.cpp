// Frames drawn under the offscreen driver, checked by their pixels: background, lighting at
// an object's projected centre, culling by mask and per-layer distance, fog, render targets,
// blending, shadows, particles, trails, passes and the screenshot file.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/App.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/GL.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/support/TempAssets.h"

using namespace Engine;
using TestSupport::Near;

namespace {

// Builds small scenes whose correct colours can be worked out by hand, renders them and checks
// single pixels. Most tests set up a camera and shapes, find the pixel of a world point with
// Project, call Frame and compare; several then change one thing and draw again to see the
// difference. Renderer statistics and captured log lines cover what pixels cannot show, such as
// uploads and warnings. The Screenshot tests do without the fixture and run a whole App, judging
// it by its exit code and the file it writes.
class RenderFrame : public TestSupport::RenderFixture {
protected:
    Vector2 Project(const Camera& cam, const Vector3& world) {
        const Vector3 s = cam.WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Each call creates another environment object, so a test calls this once and keeps the
    // reference.
    RenderSettings& Settings() {
        GameObject& go = scene->CreateGameObject("Environment");
        return go.AddComponent<RenderSettings>();
    }
};

}  // namespace

TEST_F(RenderFrame, BackgroundColourFillsTheScreen) {
    Camera& cam = AddCamera();
    cam.BackgroundColor = {0.2f, 0.4f, 0.6f, 1};
    const PixelImage img = Frame();
    ASSERT_EQ(img.GetWidth(), kWidth);
    ASSERT_EQ(img.GetHeight(), kHeight);
    for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, kHeight - 1}, {kWidth / 2, kHeight / 2}})
        EXPECT_TRUE(Near(img.At(x, y), cam.BackgroundColor, 1)) << x << "," << y;
    // Near ignores alpha, so the opaque result is checked on its own.
    EXPECT_EQ(img.At(0, 0).a, 255);
}

TEST_F(RenderFrame, LitObjectShowsItsShadedColourAtItsProjectedCentre) {
    Camera& cam = AddCamera();
    cam.BackgroundColor = Color::Black();
    RenderSettings& env = Settings();
    env.AmbientSky = {0.2f, 0.2f, 0.2f, 1};
    env.AmbientGround = {0.1f, 0.1f, 0.1f, 1};
    GameObject& sun = scene->CreateGameObject("Sun");
    auto& light = sun.AddComponent<Light>();
    light.Color = Color::White();
    light.Intensity = 0.5f;

    Material red;
    red.BaseColor = {0.8f, 0.3f, 0.2f, 1};
    // The expected colours below have no highlight term, so smoothness is set to zero on both
    // materials.
    red.Smoothness = 0;
    AddShape(Primitives::Box({2, 2, 2}), red, {0.7f, -0.4f, 10});
    Material glow;
    glow.BaseColor = Color::Black();
    glow.Smoothness = 0;
    glow.Emission = {0, 0.5f, 0, 1};
    AddShape(Primitives::Box({1, 1, 1}), glow, {-2, 2, 10});
    // The front faces (towards the camera) have their centres here.
    const Vector2 redFace = Project(cam, {0.7f, -0.4f, 9});
    const Vector2 glowFace = Project(cam, {-2, 2, 9.5f});

    // The light travels along +z, straight onto the faces: full diffuse, sideways ambient
    // (the mean of sky and ground).
    PixelImage img = Frame();
    // Ambient (0.2 + 0.1) / 2 = 0.15 plus the light's intensity 0.5 gives 0.65, so the red channel
    // should be 0.8 * 0.65 = 0.52, or 133 of 255. With the light turned away it falls to 0.8 *
    // 0.15 = 0.12, or 31.
    const float lit = 0.15f + 0.5f;
    EXPECT_TRUE(Near(img.At(redFace), {0.8f * lit, 0.3f * lit, 0.2f * lit, 1}));
    // With a black base colour neither light nor ambient adds anything, which leaves the emission
    // alone.
    EXPECT_TRUE(Near(img.At(glowFace), {0, 0.5f, 0, 1}));

    // Turned round, the light reaches only the back faces: ambient alone.
    sun.GetTransform().SetEulerAngles({0, 180, 0});
    img = Frame();
    EXPECT_TRUE(Near(img.At(redFace), {0.8f * 0.15f, 0.3f * 0.15f, 0.2f * 0.15f, 1}));
}

TEST_F(RenderFrame, MirroredObjectStillShowsItsFrontFaces) {
    Camera& cam = AddCamera();
    cam.BackgroundColor = Color::Black();
    MeshRenderer& box = AddShape(Primitives::Box({2, 2, 2}), Unlit({0, 0, 1, 1}), {0, 0, 8});
    // A negative scale on one axis reverses the winding of the triangles, which is what face
    // culling goes by.
    box.GetTransform().SetLocalScale({-1, 1, 1});
    EXPECT_TRUE(Near(Frame().At(kWidth / 2, kHeight / 2), {0, 0, 1, 1}));
}

TEST_F(RenderFrame, CullingMaskAndLayerDistancesDecideWhatIsDrawn) {
    struct Case {
        const char* What;
        bool InMask;
        float LayerDistance;  // of layer 9; 0 = far plane
        float FarPlane;
        bool Drawn;
    };
    // The object sits on layer 9, 30 units in front of the camera.
    const Case cases[] = {
        // what                          in mask  layer dist  far   drawn
        {"in the mask, no limit", true, 0, 1000, true},
        {"left out of the mask", false, 0, 1000, false},
        {"beyond its layer's distance", true, 20, 1000, false},
        {"within its layer's distance", true, 40, 1000, true},
        {"no limit but beyond the far plane", true, 0, 25, false},
    };
    Camera& cam = AddCamera();
    cam.BackgroundColor = Color::Black();
    // The box is 2 deep, so centred at z = 31 it spans 30 to 32. The limits of 20, 25 and 40 lie
    // well clear of that span, so the outcome does not hinge on which point of the box the
    // distance is measured to.
    AddShape(Primitives::Box({6, 6, 2}), Unlit({1, 1, 0, 1}), {0, 0, 31}, 9);
    for (const Case& c : cases) {
        // Mask, layer distances and far plane are all set anew for each case, since the camera is
        // shared and a leftover limit would decide the next case.
        cam.CullingMask = LayerMask::Everything();
        if (!c.InMask) cam.CullingMask.Remove(9);
        cam.LayerCullDistances.fill(0);
        cam.LayerCullDistances[9] = c.LayerDistance;
        cam.FarClipPlane = c.FarPlane;
        const Rgba8 centre = Frame().At(kWidth / 2, kHeight / 2);
        EXPECT_TRUE(Near(centre, c.Drawn ? Color{1, 1, 0, 1} : Color::Black())) << c.What;
    }
}

TEST_F(RenderFrame, AnObjectOutOfSightIsOnTheGpuBeforeItComesIntoView) {
    Camera& cam = AddCamera();
    cam.BackgroundColor = Color::Black();
    MeshRenderer& box = AddShape(Primitives::Box({2, 2, 2}), Unlit({1, 1, 0, 1}), {0, 0, -10});
    Frame();
    // The statistics describe the latest frame rather than a running total: Uploads is at least 1
    // here and back to 0 after the next frame. Read them after the Frame call they are meant to
    // describe.
    EXPECT_EQ(renderer->GetStats().MeshesCulled, 1);
    EXPECT_GE(renderer->GetStats().Uploads, 1) << "behind the camera, yet uploaded";
    Frame();
    EXPECT_EQ(renderer->GetStats().Uploads, 0);

    // Moves the box into view without touching its mesh or material, so any upload in the next
    // frame would be one that had been put off until the box was visible.
    box.GetTransform().SetPosition({0, 0, 8});
    EXPECT_TRUE(Near(Frame().At(kWidth / 2, kHeight / 2), {1, 1, 0, 1}));
    EXPECT_EQ(renderer->GetStats().MeshesDrawn, 1);
    EXPECT_EQ(renderer->GetStats().Uploads, 0) << "nothing goes up the frame it comes into view";
}

TEST_F(RenderFrame, FogFadesObjectsTowardTheFarEnd) {
    Camera& cam = AddCamera();
    cam.BackgroundColor = Color::Black();
    RenderSettings& env = Settings();
    env.Fog = true;
    env.FogColor = {0.9f, 0.9f, 0.9f, 1};
    env.FogStart = 10;
    env.FogEnd = 50;
    const Color red{1, 0, 0, 1};
    // One point before the fog starts, one halfway through it and one past its end.
    const Vector3 points[] = {{-1, 0, 6}, {0, 0, 30}, {0, 4, 70}};
    for (const Vector3& p : points)
        AddShape(Primitives::Quad(), Unlit(red), p).GetTransform().SetLocalScale({2, 2, 1});
    // Far scenery whose material stays out of the fog keeps its colour beyond the fog's end.
    Material clear = Unlit({0, 0.5f, 1, 1});
    clear.Fog = false;
    const Vector3 far{-20, 25, 120};
    AddShape(Primitives::Quad(), clear, far).GetTransform().SetLocalScale({6, 6, 1});
    const PixelImage img = Frame();
    for (const Vector3& p : points) {
        // The camera is at the origin, so a point's length is its distance, and 40 is FogEnd -
        // FogStart. At 30 the share kept is 20 / 40 = 0.5, giving (0.95, 0.45, 0.45). The near
        // point at about 6.1 clamps to 1 and stays red; the one at about 70.1 clamps to 0 and
        // takes the fog's colour.
        const float keep = std::clamp((50 - glm::length(p)) / 40.0f, 0.0f, 1.0f);
        const Color want = Math::Lerp(env.FogColor, red, keep);
        EXPECT_TRUE(Near(img.At(Project(cam, p)), want)) << "at distance " << glm::length(p);
    }
    EXPECT_TRUE(Near(img.At(Project(cam, far)), clear.BaseColor));
}

TEST_F(RenderFrame, SecondCameraDrawsIntoATextureThatAMaterialShows) {
    auto target = Texture::CreateRenderTarget(64, 64);
    // Set 100 units aside, so that the box placed for this camera stays away from the main
    // camera's picture.
    Camera& side = AddCamera({100, 0, 0});
    side.TargetTexture = target;
    side.BackgroundColor = {0, 1, 0, 1};
    // Up and to the right of the second camera's view.
    AddShape(Primitives::Box({1, 1, 1}), Unlit({1, 0, 0, 1}), {101, 1, 5});

    Camera& main = AddCamera();
    main.BackgroundColor = Color::Black();
    Material screen = Unlit(Color::White());
    screen.MainTexture = target;
    AddShape(Primitives::Quad(), screen, {0, 0, 5}).GetTransform().SetLocalScale({3, 3, 1});

    const PixelImage img = Frame();
    const PixelImage drawn = renderer->ReadTexture(target);
    ASSERT_EQ(drawn.GetWidth(), 64);
    // The texture's middle is at 32, so (44, 44) lies up and to the right, on the box, and (20,
    // 20) lies opposite, on the background. A picture flipped on either axis would fail.
    EXPECT_TRUE(Near(drawn.At(44, 44), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(drawn.At(20, 20), {0, 1, 0, 1}));
    // The quad shows the texture the right way round: the box up and to the right.
    EXPECT_TRUE(Near(img.At(Project(main, {0.58f, 0.58f, 5})), {1, 0, 0, 1}, 6));
    EXPECT_TRUE(Near(img.At(Project(main, {-0.58f, -0.58f, 5})), {0, 1, 0, 1}, 6));
    EXPECT_EQ(renderer->GetStats().Cameras, 2);
}

TEST_F(RenderFrame, SurfaceShowingTheTargetItsCameraDrawsIntoGoesWithoutThatTexture) {
    // Reading the texture being drawn into is undefined in GL: the surface keeps its colour.
    auto target = Texture::CreateRenderTarget(64, 64);
    Camera& side = AddCamera({100, 0, 0});
    side.TargetTexture = target;
    side.BackgroundColor = {0, 0, 1, 1};
    Material screen = Unlit({1, 0, 0, 1});
    screen.MainTexture = target;
    AddShape(Primitives::Quad(), screen, {100, 0, 5}).GetTransform().SetLocalScale({3, 3, 1});
    // The capture has to exist before the frames run, or the warning would be missed.
    Log::Capture log;
    Frame();
    Frame();
    // No camera draws to the window in this test, so the result is read from the target itself.
    EXPECT_TRUE(Near(renderer->ReadTexture(target).At(32, 32), {1, 0, 0, 1}));
    EXPECT_TRUE(log.Contains("the render target it draws into", LogLevel::Warning));
}

TEST_F(RenderFrame, TransparentMaterialBlendsOverWhatIsBehindIt) {
    AddCamera().BackgroundColor = Color::Black();
    Material glass = Unlit({1, 0, 0, 0.5f});
    glass.Transparent = true;
    // Added first, drawn after the opaque wall behind it.
    AddShape(Primitives::Quad(), glass, {0, 0, 5}).GetTransform().SetLocalScale({2, 2, 1});
    AddShape(Primitives::Quad(), Unlit({0, 0, 1, 1}), {0, 0, 10})
        .GetTransform()
        .SetLocalScale({8, 8, 1});
    const Rgba8 c = Frame().At(kWidth / 2, kHeight / 2);
    EXPECT_TRUE(Near(c, {0.5f, 0, 0.5f, 1}));
    // Blending alpha with the same factors as the colour would give 0.5 * 0.5 + 1 * 0.5 = 0.75, or
    // 191; the screen has to stay opaque.
    EXPECT_EQ(c.a, 255);
}

TEST_F(RenderFrame, BlobShadowDarkensTheGroundUnderItsObjectUntilItRisesAway) {
    // Ten units up and pitched by 90 degrees, the camera looks straight down at the ground.
    Camera& cam = AddCamera({0, 10, 0}, {90, 0, 0});
    cam.BackgroundColor = Color::Black();
    const Color ground{0.6f, 0.6f, 0.6f, 1};
    AddShape(Primitives::Plane(40, 40), Unlit(ground), {0, 0, 0});
    GameObject& ball = scene->CreateGameObject("Ball");
    ball.GetTransform().SetPosition({0, 0.1f, 0});
    auto& shadow = ball.AddComponent<BlobShadow>();
    shadow.Radius = 1.5f;
    shadow.Opacity = 0.5f;

    PixelImage img = Frame();
    const Vector2 under = Project(cam, {0, 0, 0});
    const Rgba8 dark = img.At(under);
    // Bare ground reads 153 and the limit is about 122. The bound is loose, asking for a visible
    // darkening rather than an exact falloff.
    EXPECT_LT(dark.r, 0.6f * 255 * 0.8f) << "the shadow darkens the ground at its centre";
    // This point is about 3.5 units from the centre, well beyond the radius of 1.5.
    EXPECT_TRUE(Near(img.At(Project(cam, {2.5f, 0, 2.5f})), ground)) << "and nothing far from it";

    // The ball has no mesh, so it cannot hide the ground itself. The camera has not moved, so
    // `under` is still the right pixel.
    ball.GetTransform().SetPosition({0, shadow.FadeHeight + 1, 0});
    EXPECT_TRUE(Near(Frame().At(under), ground));
}

TEST_F(RenderFrame, AdditiveParticleBurstBrightensTheScreen) {
    Camera& cam = AddCamera();
    cam.BackgroundColor = Color::Black();
    GameObject& fx = scene->CreateGameObject("Burst");
    fx.GetTransform().SetPosition({0, 0, 6});
    auto& ps = fx.AddComponent<ParticleSystem>();
    // With no automatic start and a rate of zero, the particles come from Emit alone, which the
    // first, black frame confirms.
    ps.PlayOnAwake = false;
    ps.RateOverTime = 0;
    ps.Shape = ParticleShape::Point;
    // Zero speed from a point shape keeps both particles at the emitter, so they overlap at the
    // centre of the screen.
    ps.StartSpeed = {0, 0};
    ps.StartSize = {2, 2};
    ps.StartLifetime = {5, 5};
    ps.StartColor = {1, 0.5f, 0.25f, 1};
    ps.Blend = ParticleBlend::Additive;
    ps.Sprite = ParticleSprite::Circle;
    EXPECT_TRUE(Near(Frame().At(kWidth / 2, kHeight / 2), Color::Black()));
    ps.Emit(2);
    // Two overlapping additive sprites add up.
    EXPECT_TRUE(Near(Frame().At(kWidth / 2, kHeight / 2), {1, 1, 0.5f, 1}));
    EXPECT_EQ(renderer->GetStats().Particles, 2);
}

TEST_F(RenderFrame, TrailLeavesARibbonBehindItsObject) {
    Camera& cam = AddCamera();
    cam.BackgroundColor = Color::Black();
    GameObject& mover = scene->CreateGameObject("Mover");
    mover.GetTransform().SetPosition({-3, 0, 10});
    auto& trail = mover.AddComponent<TrailRenderer>();
    // Far longer than the 31 frames drawn, which take about half a second, so no part of the
    // ribbon expires during the test.
    trail.Time = 10;
    trail.StartWidth = trail.EndWidth = 0.6f;
    trail.StartColor = trail.EndColor = {0, 1, 1, 1};
    for (int i = 0; i < 30; ++i) {
        mover.GetTransform().SetPosition({-3 + 0.2f * float(i), 0, 10});
        // A frame is run after each step of 0.2, so the trail sees the positions in between; the
        // mover ends at x = 2.8.
        Frame();
    }
    const PixelImage img = Frame();
    // Well behind the mover yet inside its path. The second sample, 2 units higher, is far outside
    // the ribbon's half width of 0.3.
    EXPECT_TRUE(Near(img.At(Project(cam, {-1.5f, 0, 10})), {0, 1, 1, 1}, 8));
    EXPECT_TRUE(Near(img.At(Project(cam, {-1.5f, 2, 10})), Color::Black()));
}

TEST_F(RenderFrame, OverlayPassesDrawOverTheCamerasInTheirOrder) {
    AddCamera().BackgroundColor = Color::Black();
    AddShape(Primitives::Quad(), Unlit({0, 0, 1, 1}), {0, 0, 5})
        .GetTransform()
        .SetLocalScale({9, 9, 1});
    std::vector<std::string> calls;
    auto fill = [](int x, int y, float r, float g, float b) {
        // glClear honours the scissor box, so this paints a 20 by 20 block without a shader or
        // geometry. The test is switched off again so that later drawing is not clipped to the
        // block.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, 20, 20);
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    };
    // Registered before "early" but with a higher number, so the expected order can come only from
    // the numbers. The callbacks refer to locals of this test, so no frame may run after it
    // returns.
    renderer->AddOverlayPass("late", 200, [&](const OverlayContext& ctx) {
        calls.push_back("late");
        EXPECT_EQ(ctx.Width, kWidth);
        fill(100, 100, 1, 1, 0);
    });
    const auto early = renderer->AddOverlayPass("early", 100, [&](const OverlayContext&) {
        calls.push_back("early");
        fill(100, 100, 1, 0, 1);
        fill(10, 10, 1, 0, 1);
    });
    renderer->AddWorldPass("world", 0, [&](const WorldPassContext& ctx) {
        calls.push_back("world");
        EXPECT_NEAR(ctx.CameraPosition.z, 0, 1e-6f);
    });
    PixelImage img = Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"world", "early", "late"}));
    EXPECT_TRUE(Near(img.At(110, 110), {1, 1, 0, 1}, 0)) << "the later pass is on top";
    EXPECT_TRUE(Near(img.At(15, 15), {1, 0, 1, 1}, 0)) << "over the 3D picture";

    EXPECT_TRUE(renderer->RemovePass(early));
    // An id is good for one removal; the second attempt reports false.
    EXPECT_FALSE(renderer->RemovePass(early));
    calls.clear();
    img = Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"world", "late"}));
    // With "early" gone its block is not repainted, and the blue quad shows again.
    EXPECT_TRUE(Near(img.At(15, 15), {0, 0, 1, 1}, 1));
}

TEST_F(RenderFrame, PassesMayRemovePassesAndAFailingPassDoesNotStopTheOthers) {
    AddCamera();
    std::vector<std::string> calls;
    // Declared ahead of the passes because the first callback captures both by reference. The ids
    // are filled in when AddOverlayPass returns and read later, while the frame runs.
    RenderSystem::PassId once = 0, next = 0;
    once = renderer->AddOverlayPass("once", 110, [&](const OverlayContext&) {
        calls.push_back("once");
        // The pass removes itself while it is being called, so the renderer has to cope with its
        // list changing during the walk.
        EXPECT_TRUE(renderer->RemovePass(once));
        EXPECT_TRUE(renderer->RemovePass(next));  // not yet run this frame: it is skipped
    });
    next = renderer->AddOverlayPass("next", 120,
                                    [&](const OverlayContext&) { calls.push_back("next"); });
    renderer->AddOverlayPass("broken", 130, [&](const OverlayContext&) {
        calls.push_back("broken");
        throw std::runtime_error("no texture");
    });
    renderer->AddOverlayPass("last", 140, [&](const OverlayContext&) { calls.push_back("last"); });
    Log::Capture log;
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "broken", "last"}));
    EXPECT_TRUE(log.Contains("overlay pass \"broken\" failed: no texture", LogLevel::Error));
    calls.clear();
    Frame();
    // A pass that throws stays registered and is called again in the next frame; the two removed
    // ones are gone for good.
    EXPECT_EQ(calls, (std::vector<std::string>{"broken", "last"}));
}

TEST(Screenshot, LastFrameIsWrittenAsAPngOfTheWindow) {
    TestSupport::TempDir dir;
    AppOptions options;
    options.WindowWidth = 200;
    options.WindowHeight = 300;
    options.Frames = 3;
    // The test does not create "shots" itself, so the run has to make the missing directory.
    options.Screenshot = (dir.Path() / "shots" / "out.png").string();
    App app(options);
    const int rc = app.Run([](Scene& scene, std::string&) {
        GameObject& go = scene.CreateGameObject("Camera");
        go.AddComponent<Camera>().BackgroundColor = {1, 0.5f, 0, 1};
        return true;
    });
    ASSERT_EQ(rc, 0);
    int w = 0, h = 0, n = 0;
    // Asks for four channels whatever the file holds, so the pixel index below is valid; `n`
    // receives the file's own count. The buffer belongs to the caller until stbi_image_free.
    unsigned char* px = stbi_load(options.Screenshot.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 300);
    EXPECT_TRUE(Near(Rgba8{px[0], px[1], px[2], px[3]}, {1, 0.5f, 0, 1}, 1));
    EXPECT_EQ(px[3], 255);
    stbi_image_free(px);
}

TEST(Screenshot, UnwritablePathStopsTheRunBeforeItStarts) {
    TestSupport::TempDir dir;
    // "file" is an ordinary file, so no directory of that name can be made and the screenshot path
    // cannot be opened.
    dir.Write("file", "x");
    AppOptions options;
    options.Frames = 3;
    options.Screenshot = (dir.Path() / "file" / "out.png").string();  // under a plain file
    App app(options);
    bool built = false;
    // The callback records that it was called. An exit code of 1 with `built` still false shows
    // that the path is tested before the scene is built, not after the frames have run.
    EXPECT_EQ(app.Run([&](Scene&, std::string&) { return built = true; }), 1);
    EXPECT_FALSE(built);
}

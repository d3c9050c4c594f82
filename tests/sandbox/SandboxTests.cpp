// The sandbox: its runner collects gems with sparkles in a plain scene while its body goes
// through its animations and shapes, ragdolls drop by the track and come to rest on it, and
// the program's command line "--frames N --screenshot FILE" writes a picture of it without a
// display.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/EngineTypeRegistration.h"
#include "engine/render/ParticleSystem.h"
#include "sandbox/Sandbox.h"
#include "sandbox/SandboxComponents.h"
#include "tests/support/TempAssets.h"

using namespace Engine;

namespace {

void UseShippedAssets() {
    AssetDatabase::SetRoot(std::filesystem::path(BRAWNLANE_SOURCE_DIR) / "assets");
    RegisterEngineTypes();
}

}  // namespace

TEST(Sandbox, RunnerCollectsGemsWithSparkles) {
    UseShippedAssets();
    Scene scene;
    std::string error;
    ASSERT_TRUE(Sandbox::BuildSandbox(scene, error)) << error;
    auto* runner = scene.FindObjectOfType<Sandbox::SandboxRunner>();
    ASSERT_TRUE(runner);
    int sparkles = 0;
    for (int i = 0; i < 600; ++i) {
        scene.Tick(1.0 / 60.0);
        sparkles = std::max(sparkles, runner->Burst->GetParticleCount());
    }
    EXPECT_GE(runner->Collected, 3);
    EXPECT_GT(sparkles, 0);
    EXPECT_GT(runner->GetTransform().GetPosition().z, 80);
}

TEST(Sandbox, RunnerShowsItsAnimationsAndShapesAndRagdollsComeToRest) {
    UseShippedAssets();
    Scene scene;
    std::string error;
    ASSERT_TRUE(Sandbox::BuildSandbox(scene, error)) << error;
    auto* show = scene.FindObjectOfType<Sandbox::SandboxShowcase>();
    ASSERT_TRUE(show);
    auto* animator = show->GetComponent<Animator>();
    std::set<std::string> states;
    float thinnest = 1, strongest = 0;
    for (int i = 0; i < 60 * 24; ++i) {
        scene.Tick(1.0 / 60.0);
        states.insert(animator->GetCurrentStateName());

        thinnest = std::min(thinnest, show->GetShare());
        strongest = std::max(strongest, show->GetShare());
    }
    for (const char* s : {"Idle", "Run", "Slider", "NoGround", "SinglePlankBridge", "DashThrow",
                          "Dash", "Attack", "DashEnd", "Roll", "Dance"})
        EXPECT_TRUE(states.count(s)) << s;
    EXPECT_LT(thinnest, 0.02f);
    EXPECT_GT(strongest, 0.98f);

    auto* drops = scene.FindObjectOfType<Sandbox::SandboxRagdollDropper>();
    ASSERT_TRUE(drops);
    EXPECT_GE(drops->Dropped, 6) << "every body skin dropped";
    // The ragdolls still there lie on the floor (its top at height 0), those old enough at rest.
    int lying = 0;
    for (Rigidbody* rb : scene.FindObjectsOfType<Rigidbody>()) {
        if (rb->GetGameObject().GetName() != "Bip001 Pelvis" || rb->IsKinematic()) continue;
        const float y = rb->GetTransform().GetPosition().y;
        EXPECT_GT(y, 0.0f);
        if (y < 0.4f && glm::length(rb->GetVelocity()) < 0.3f) ++lying;
    }
    EXPECT_GE(lying, 1);
}

TEST(Sandbox, CommandLineWritesAScreenshotWithoutADisplay) {
    TestSupport::TempDir dir;
    TestSupport::EnvVar state("XDG_STATE_HOME", dir.Path().c_str());
    TestSupport::ProjectSettingsGuard settings;  // the game loads its own
    TestSupport::AssetRootGuard root;
    const std::string shot = (dir.Path() / "sandbox.png").string();
    std::string args[] = {"sandbox", "--frames", "30", "--screenshot", shot};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data()};
    ASSERT_EQ(Sandbox::RunSandbox(5, argv), 0);
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // A scene, not a cleared screen: many colours across the picture.
    std::set<int> colours;
    for (int i = 0; i < w * h; i += 97)
        colours.insert((px[i * 3] >> 3) << 10 | (px[i * 3 + 1] >> 3) << 5 | (px[i * 3 + 2] >> 3));
    EXPECT_GT(colours.size(), 60u);
    stbi_image_free(px);
}

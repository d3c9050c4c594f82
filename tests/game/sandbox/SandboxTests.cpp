// The sandbox: its runner collects gems with sparkles in a plain scene, and the command line
// "--sandbox --frames N --screenshot FILE" writes a picture of it without a display.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <set>

#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "src/GameBoot.h"
#include "src/sandbox/Sandbox.h"
#include "src/sandbox/SandboxComponents.h"
#include "tests/support/TempAssets.h"

using namespace Engine;

TEST(Sandbox, RunnerCollectsGemsWithSparkles) {
    Scene scene;
    std::string error;
    ASSERT_TRUE(Brawnlane::BuildSandbox(scene, error)) << error;
    auto* runner = scene.FindObjectOfType<Brawnlane::SandboxRunner>();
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

TEST(Sandbox, CommandLineWritesAScreenshotWithoutADisplay) {
    TestSupport::TempDir dir;
    setenv("XDG_STATE_HOME", dir.Path().c_str(), 1);
    const std::string shot = (dir.Path() / "sandbox.png").string();
    std::string args[] = {"brawnlane", "--sandbox", "--frames", "30", "--screenshot", shot};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(),
                    args[3].data(), args[4].data(), args[5].data()};
    ASSERT_EQ(Brawnlane::RunGame(6, argv), 0);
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

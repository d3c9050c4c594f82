// A window under SDL's offscreen driver with a scene whose renderer draws into it, plus
// helpers to place cameras and shapes; tests tick a frame and read the screen's pixels.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/platform/AppBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PixelImage.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"

namespace TestSupport {

// Gives each test its own window backend, scene and renderer, built in SetUp and released in
// TearDown. A test places cameras and shapes through the helpers, calls Frame to advance the scene
// by one tick, and compares the returned pixels with expected colours through Near. `renderer` is
// a plain pointer obtained from the scene, so it must not be used once `scene` is reset. The
// helpers return references to the components they add, so a test can go on changing them between
// frames.
class RenderFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 480;

    void SetUp() override {
        std::string error;
        backend = Engine::CreateWindowBackend(error);
        ASSERT_TRUE(backend) << error;
        Engine::AppOptions options;
        options.WindowWidth = kWidth;
        options.WindowHeight = kHeight;
        ASSERT_TRUE(backend->Init({}, options, error)) << error;
        scene = std::make_unique<Engine::Scene>();
        backend->OnSceneCreated(*scene);
        renderer = scene->GetSystem<Engine::RenderSystem>();
        ASSERT_TRUE(renderer && renderer->IsReady());
    }

    void TearDown() override {
        // The scene goes first, while the backend it was attached to is still running. googletest
        // calls TearDown even after a fatal failure in SetUp, so `backend` may be null here.
        scene.reset();
        if (backend) backend->Shutdown();
    }

    /// Runs one frame and reads what it drew.
    Engine::PixelImage Frame() {
        scene->Tick(1.0 / 60.0);
        return renderer->ReadScreen();
    }

    /// A camera at `position` looking along +z (or as `euler` turns it).
    Engine::Camera& AddCamera(const Engine::Vector3& position = {0, 0, 0},
                              const Engine::Vector3& euler = {0, 0, 0}) {
        Engine::GameObject& go = scene->CreateGameObject("Camera");
        go.GetTransform().SetPosition(position);
        go.GetTransform().SetEulerAngles(euler);
        return go.AddComponent<Engine::Camera>();
    }

    Engine::MeshRenderer& AddShape(const Engine::MeshRef& mesh, const Engine::Material& material,
                                   const Engine::Vector3& position, int layer = 0) {
        Engine::GameObject& go = scene->CreateGameObject("Shape");
        go.SetLayer(layer);
        go.GetTransform().SetPosition(position);
        auto& r = go.AddComponent<Engine::MeshRenderer>();
        r.SharedMesh = mesh;
        // The shape gets its own copy of the material, so changing the caller's `material`
        // afterwards does not affect it.
        r.SharedMaterial = std::make_shared<Engine::Material>(material);
        return r;
    }

    static Engine::Material Unlit(Engine::Color c) {
        Engine::Material m;
        m.BaseColor = c;
        m.Unlit = true;
        return m;
    }

    std::unique_ptr<Engine::AppBackend> backend;
    std::unique_ptr<Engine::Scene> scene;
    Engine::RenderSystem* renderer = nullptr;
};

/// Colour channels within `tolerance` (0..255 steps) of the expected colour.
inline ::testing::AssertionResult Near(const Engine::Rgba8& got, const Engine::Color& want,
                                       int tolerance = 3) {
    // Rounds to the nearest step: 0.5 becomes 128. Nothing is clamped, so a wanted channel above 1
    // asks for more than 255. Alpha is not compared; tests that care about it check it separately.
    const int w[3] = {int(want.r * 255 + 0.5f), int(want.g * 255 + 0.5f), int(want.b * 255 + 0.5f)};
    const int g[3] = {got.r, got.g, got.b};
    for (int i = 0; i < 3; ++i)
        if (std::abs(w[i] - g[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "got (" << g[0] << ", " << g[1] << ", " << g[2] << "), want (" << w[0] << ", "
                   << w[1] << ", " << w[2] << ") within " << tolerance;
    return ::testing::AssertionSuccess();
}

}  // namespace TestSupport

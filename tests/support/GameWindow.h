// The real game in a window under SDL's offscreen driver, for the screenshot tests: the boot the
// executable runs (TestBoot) with a save store in a temporary folder, the window backend with
// the game's own description (its aspects and letterbox bars), and the game scene drawn by the
// window's renderer. Frames advance a fixed 1/60 s. Set BRAWNLANE_KEEP_SCREENSHOTS to a folder
// to keep the pictures the tests look at.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/StepInterpolation.h"
#include "engine/platform/AppBackend.h"
#include "engine/render/PixelImage.h"
#include "engine/render/RenderSystem.h"
#include "src/GameBoot.h"
#include "src/game/LaunchOptions.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/support/Guards.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestBoot.h"

namespace TestSupport {

class GameWindow {
public:
    GameWindow() = default;
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
    ~GameWindow() { Close(); }

    /// Boots the game with `options` in a window of their size (540x960 unless set); a window
    /// or renderer that does not come up fails the test (wrap the call in
    /// ASSERT_NO_FATAL_FAILURE).
    void Open(Brawnlane::LaunchOptions options) {
        options.Headless = false;
        _boot.emplace(options);
        _boot->OpenStore(_dataDir.Path());
        Engine::Input::Reset();
        std::string error;
        _backend = Engine::CreateWindowBackend(error);
        ASSERT_TRUE(_backend) << error;
        ASSERT_TRUE(_backend->Init(Brawnlane::GameInfo(), options, error)) << error;
        _scene = std::make_unique<Engine::Scene>();
        _scene->GetOrAddSystem<Engine::InputSystem>();
        _backend->OnSceneCreated(*_scene);
        _renderer = _scene->GetSystem<Engine::RenderSystem>();
        ASSERT_TRUE(_renderer && _renderer->IsReady());
        ASSERT_TRUE(Brawnlane::BuildGameScene(*_scene, error)) << error;
    }
    void Close() {
        _scene.reset();
        _renderer = nullptr;
        if (_backend) _backend->Shutdown();
        _backend.reset();
        _boot.reset();
        Engine::Time::SetTimeScale(1);
        Engine::Input::Reset();
    }

    Engine::Scene& GetScene() { return *_scene; }
    Engine::AppBackend& GetBackend() { return *_backend; }
    Engine::RenderSystem& GetRenderer() { return *_renderer; }

    void Seconds(double seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i)
            _scene->Tick(1.0 / 60);
    }
    /// `n` frames, then the window as the last of them drew it.
    Engine::PixelImage Frames(int n) {
        for (int i = 0; i < n; ++i)
            _scene->Tick(1.0 / 60);
        return _renderer->ReadScreen();
    }
    /// The present instant drawn again, as the frame draws it (between two fixed steps).
    Engine::PixelImage Draw() {
        Engine::StepInterpolation& interp = Engine::StepInterpolation::Of(*_scene);
        interp.BeginDraw(Engine::Time::FixedStepFraction());
        _renderer->Render();
        interp.EndDraw();
        return _renderer->ReadScreen();
    }

    /// Writes `image` as `file` into the folder BRAWNLANE_KEEP_SCREENSHOTS names, if any.
    static void Keep(const Engine::PixelImage& image, const std::string& file) {
        if (const char* keep = std::getenv("BRAWNLANE_KEEP_SCREENSHOTS")) {
            std::string error;
            image.WritePng((std::filesystem::path(keep) / file).string(), error);
        }
    }
    /// Pixels within `tolerance` of `c` in the box [x0, x1) x [y0, y1) of the window (y up).
    static int Count(const Engine::PixelImage& img, const Engine::Color& c, int x0, int y0, int x1,
                     int y1, int tolerance = 12) {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(img.GetHeight(), y1); ++y)
            for (int x = std::max(0, x0); x < std::min(img.GetWidth(), x1); ++x)
                n += bool(Near(img.At(x, y), c, tolerance)) ? 1 : 0;
        return n;
    }

private:
    // Declared first, so that they are restored after everything else goes.
    ProjectSettingsGuard _settings;
    AssetRootGuard _assetRoot;
    TempDir _dataDir;
    std::optional<TestBoot> _boot;
    std::unique_ptr<Engine::AppBackend> _backend;
    std::unique_ptr<Engine::Scene> _scene;
    Engine::RenderSystem* _renderer = nullptr;
};

/// A screenshot test run once per language (its parameter: "zh_CN" or "en"): the game window
/// opened in that language, and pictures kept under the language's name.
class LanguageScreens : public ::testing::TestWithParam<const char*> {
protected:
    void OpenIn(Brawnlane::LaunchOptions options) {
        options.Lang = GetParam();
        ASSERT_NO_FATAL_FAILURE(_window.Open(options));
    }
    Engine::PixelImage Frames(int n) { return _window.Frames(n); }
    void Keep(const Engine::PixelImage& img, const std::string& name) {
        GameWindow::Keep(img, name + "_" + GetParam() + ".png");
    }
    static int Count(const Engine::PixelImage& img, const Engine::Color& c, int x0, int y0, int x1,
                     int y1, int tolerance = 12) {
        return GameWindow::Count(img, c, x0, y0, x1, y1, tolerance);
    }

    GameWindow _window;
};

}  // namespace TestSupport

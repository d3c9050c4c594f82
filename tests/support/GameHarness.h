// Boots the real game headless for end-to-end tests: the source tree's assets, every type
// registered, the project settings, a fresh save store in a temporary folder, the game scene,
// and the input system. Frames advance a fixed 1/60 s, as in `--headless`.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/AppOptions.h"
#include "engine/platform/PreferenceStore.h"
#include "src/GameBoot.h"
#include "tests/support/TempAssets.h"

namespace TestSupport {

class GameHarness {
public:
    /// `storedRecords` are written to the fresh store before the game starts (key -> text).
    explicit GameHarness(const std::vector<std::pair<std::string, std::string>>& stored = {},
                         Engine::AppOptions options = DefaultOptions()) {
        _options = std::move(options);
        _options.DataDir = _dataDir.Path().string();
        std::string error;
        if (!Brawnlane::PrepareGame(_options, error) || !Brawnlane::OpenSaveStore(_options, error))
            throw std::runtime_error("game boot failed: " + error);
        for (const auto& [key, text] : stored)
            Engine::PlayerPrefs::SetString(key, text);
        Engine::Input::Reset();
        Start();
    }
    ~GameHarness() { _scene.reset(); }

    static Engine::AppOptions DefaultOptions() {
        Engine::AppOptions o;
        o.Headless = true;
        o.Seed = 1234;
        return o;
    }

    Engine::Scene& GetScene() { return *_scene; }
    void RunFrames(int frames) { _scene->RunFrames(frames); }
    void RunSeconds(double seconds) { _scene->RunSeconds(seconds); }
    Engine::PreferenceStore& Store() { return Engine::PlayerPrefs::Store(); }
    /// Ends the scene and starts the game again on the same save store (a restart).
    void Restart() {
        _scene.reset();
        Start();
    }

private:
    void Start() {
        _scene = std::make_unique<Engine::Scene>();
        _scene->GetOrAddSystem<Engine::InputSystem>();
        std::string error;
        if (!Brawnlane::BuildGameScene(*_scene, error))
            throw std::runtime_error("game scene failed: " + error);
    }

    TempDir _dataDir;
    Engine::AppOptions _options;
    std::unique_ptr<Engine::Scene> _scene;
};

}  // namespace TestSupport

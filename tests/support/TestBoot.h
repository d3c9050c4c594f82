// The one way game tests boot the game: the start-up code the executable runs (PrepareGame,
// then a save store and the game scene) on the source tree's assets, with a fixed seed. What
// start-up changes for the whole process comes back when the boot ends: the asset root and its
// cache, the project settings, the language, the launch options, the random seed, and a store
// that no longer holds a file of the test open.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/AdService.h"
#include "engine/platform/PreferenceStore.h"
#include "src/GameBoot.h"
#include "src/game/LaunchOptions.h"
#include "tests/support/Guards.h"

namespace TestSupport {

class TestBoot {
public:
    /// Headless, seed 1234, the shipped assets.
    static Brawnlane::LaunchOptions DefaultOptions() {
        Brawnlane::LaunchOptions o;
        o.Headless = true;
        o.Seed = 1234;
        o.AssetsDir = ShippedAssets().string();
        return o;
    }

    /// Runs PrepareGame; throws with the reason when it fails.
    explicit TestBoot(Brawnlane::LaunchOptions options = DefaultOptions())
        : _options(std::move(options)) {
        std::string error;
        if (!Brawnlane::PrepareGame(_options, error))
            throw std::runtime_error("game boot failed: " + error);
    }
    ~TestBoot() {
        Engine::MainThreadDispatcher::Clear();  // answers of the ad service to the boot's scenes
        UseMemoryStore();
        Brawnlane::LaunchOptions::Set({});
        Engine::Random::InitState(12345);  // the seed every test program starts with
    }
    TestBoot(const TestBoot&) = delete;
    TestBoot& operator=(const TestBoot&) = delete;

    const Brawnlane::LaunchOptions& Options() const { return _options; }

    /// The save store in `dataDir`, as the game opens it.
    void OpenStore(const std::filesystem::path& dataDir) {
        _options.DataDir = dataDir.string();
        std::string error;
        if (!Brawnlane::OpenSaveStore(_options, error))
            throw std::runtime_error("save store failed: " + error);
    }
    /// A fresh store in memory.
    static void UseMemoryStore() {
        std::string error;
        auto store = Engine::PreferenceStore::Open(":memory:", error);
        if (!store) throw std::runtime_error("in-memory store failed: " + error);
        Engine::PlayerPrefs::SetStore(std::move(store));
    }

    /// A scene with the input system, the ad service's clock and the game scene template in it,
    /// as the game builds it. `onCreated` runs on the empty scene first (a window backend
    /// attaches its renderer there).
    static std::unique_ptr<Engine::Scene> BuildScene(
        const std::function<void(Engine::Scene&)>& onCreated = {}) {
        auto scene = std::make_unique<Engine::Scene>();
        scene->GetOrAddSystem<Engine::InputSystem>();
        scene->GetOrAddSystem<Engine::AdClockSystem>();
        if (onCreated) onCreated(*scene);
        std::string error;
        if (!Brawnlane::BuildGameScene(*scene, error))
            throw std::runtime_error("game scene failed: " + error);
        return scene;
    }

private:
    // Declared first, so that they are restored after everything else the boot undoes.
    AssetRootGuard _root;
    ProjectSettingsGuard _settings;
    LanguageGuard _language;
    Brawnlane::LaunchOptions _options;
};

}  // namespace TestSupport

// A small scene for the game flow's unit tests: the game booted as tests boot it (the real
// assets and types), an in-memory save store, and a game manager with whichever other pieces a
// test adds by hand.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Scene.h"
#include "engine/platform/PreferenceStore.h"
#include "src/GameBoot.h"
#include "src/data/DataManager.h"
#include "src/game/GameManager.h"
#include "src/game/LaunchOptions.h"
#include "src/game/LevelController.h"
#include "src/player/PlayerController.h"
#include "tests/support/TestBoot.h"

namespace TestSupport {

class SmallSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Brawnlane::LaunchOptions options = TestBoot::DefaultOptions();
        options.Seed = 7;
        boot = std::make_unique<TestBoot>(options);
        TestBoot::UseMemoryStore();
        scene = std::make_unique<Engine::Scene>();
        data = &scene->CreateGameObject("DataManager").AddComponent<Brawnlane::DataManager>();
        game = &scene->CreateGameObject("GameManager").AddComponent<Brawnlane::GameManager>();
    }
    void TearDown() override {
        scene.reset();
        boot.reset();
    }

    /// A level root with its controller, made the game manager's current level.
    Brawnlane::LevelController& AddLevel(int levelId = 1) {
        auto& ctrl = scene->CreateGameObject("Level").AddComponent<Brawnlane::LevelController>();
        ctrl.LevelId = levelId;
        game->CurLevelCtrl = &ctrl;
        return ctrl;
    }
    /// A runner under the current level, made the game manager's runner.
    Brawnlane::PlayerController& AddRunner() {
        Engine::Transform* parent =
            game->CurLevelCtrl ? &game->CurLevelCtrl->GetTransform() : nullptr;
        auto& runner =
            scene->CreateGameObject("Runner", parent).AddComponent<Brawnlane::PlayerController>();
        game->PlayerCtrl = &runner;
        return runner;
    }

    std::unique_ptr<TestBoot> boot;
    std::unique_ptr<Engine::Scene> scene;
    Brawnlane::DataManager* data = nullptr;
    Brawnlane::GameManager* game = nullptr;
};

}  // namespace TestSupport

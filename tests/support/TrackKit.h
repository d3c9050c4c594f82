// Small test tracks for the game tests: a track module template built into the running level
// far from the level's own track, and the runner put at a point of it, as a teleport would.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "src/feedback/CameraManager.h"
#include "src/game/GameManager.h"
#include "src/game/LevelController.h"
#include "src/player/PlayerController.h"

namespace TestSupport {

/// Builds the module template at `path` ("Prefabs/Track/Dash") under the current level, its
/// start at z; it goes with the level.
inline Engine::GameObject& BuildModule(const std::string& path, float z) {
    const Engine::TemplateRef tmpl = Engine::AssetDatabase::Load<Engine::Template>(path);
    Brawnlane::GameManager* gm = Brawnlane::GameManager::Existing();
    if (!tmpl || !gm || !gm->CurLevelCtrl) throw std::runtime_error("cannot build " + path);
    Engine::GameObject* go = Engine::Instantiate(*tmpl, &gm->CurLevelCtrl->GetTransform(), false);
    if (!go) throw std::runtime_error(path + " builds nothing");
    go->GetTransform().SetPosition({0, 0, z});
    return *go;
}

/// Puts the runner at `p`, still, and the camera straight onto it.
inline void PlaceRunner(Brawnlane::PlayerController& runner, const Engine::Vector3& p) {
    runner.GetTransform().SetPositionAndRotation(p, Engine::Quaternion(1, 0, 0, 0));
    if (Engine::Rigidbody* body = runner.GetComponent<Engine::Rigidbody>())
        body->SetVelocity({0, 0, 0});
    if (Brawnlane::CameraManager* camera = Brawnlane::CameraManager::Instance())
        camera->ImmediateLookAt();
}

}  // namespace TestSupport

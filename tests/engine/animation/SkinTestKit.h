// A small skinned model for tests: a rig whose "Upper" bone (at height 2) carries "Lower" (at
// 1) and "Tip" (at 0); limbs "Arm" (Upper to Lower) and "Fore" (Lower to Tip) and a "Ball" on
// the tip; blend shapes "Big" (the arm twice as thick) and "Slim" (the forearm half as thick).
#pragma once

#include <nlohmann/json.hpp>

#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/assets/Template.h"
#include "engine/core/Scene.h"
#include "tests/support/TempAssets.h"

namespace SkinTest {

using nlohmann::json;

inline constexpr float kArmRadius = 0.1f;

inline json Skeleton() {
    return {
        {"type", "Template"},
        {"name", "Rig"},
        {"children",
         {{{"name", "Upper"},
           {"transform", {{"position", {0, 2, 0}}}},
           {"children",
            {{{"name", "Lower"},
              {"transform", {{"position", {0, -1, 0}}}},
              {"children", {{{"name", "Tip"}, {"transform", {{"position", {0, -1, 0}}}}}}}}}}}}}};
}

inline json Model() {
    return {{"type", "SkinnedMesh"},
            {"Skeleton", "Rig"},
            {"BlendShapes", {"Big", "Slim"}},
            {"Colors", {{"Red", "#ff0000"}}},
            {"Parts",
             {{{"Name", "Arm"},
               {"Bone", "Upper"},
               {"End", "Lower"},
               {"Radius", {kArmRadius, kArmRadius}},
               {"Color", "Red"},
               {"Shapes", {{"Big", {{"Scale", {2, 1, 2}}}}}}},
              {{"Name", "Fore"},
               {"Bone", "Lower"},
               {"End", "Tip"},
               {"Radius", {kArmRadius}},
               {"Color", "Red"},
               {"Shapes", {{"Slim", {{"Scale", {0.5, 1, 0.5}}}}}}},
              {{"Name", "Ball"},
               {"Shape", "Ellipsoid"},
               {"Bone", "Tip"},
               {"Radius", {0.15}},
               {"Color", "#00ff00"}}}}};
}

/// Writes the rig and the model into `assets`.
inline void WriteModel(const TestSupport::TempAssets& assets) {
    assets.WriteJson("Rig", Skeleton());
    assets.WriteJson("Arm", Model());
}

/// The rig's objects in `scene` with a "Body" child drawing the model; returns the renderer.
inline Engine::SkinnedMeshRenderer& Build(Engine::Scene& scene) {
    auto rig = Engine::AssetDatabase::Load<Engine::Template>("Rig");
    Engine::GameObject* root = Engine::Instantiate(rig, nullptr, false, &scene);
    Engine::GameObject& body = scene.CreateGameObject("Body", &root->GetTransform());
    auto& r = body.AddComponent<Engine::SkinnedMeshRenderer>();
    r.SharedMesh = Engine::AssetDatabase::Load<Engine::SkinnedMesh>("Arm");
    return r;
}

}  // namespace SkinTest

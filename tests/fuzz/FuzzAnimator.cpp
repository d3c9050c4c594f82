// Any animator controller text, with the shipped clips: it loads or is refused with errors
// naming the field, and a loaded controller drives an animator through parameter changes and
// frames, always standing in one of its states.
#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/EngineTypeRegistration.h"

using namespace Engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetConsole(false);
    AssetDatabase::SetRoot(BRAWNLANE_SOURCE_DIR "/assets");
    RegisterEngineTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    LoadErrors errors;
    std::shared_ptr<const AnimatorController> controller =
        AnimatorController::FromJson(json, "Fuzz", errors);
    if (!controller) {
        if (errors.empty()) __builtin_trap();
        return 0;
    }
    if (!errors.empty()) __builtin_trap();
    Scene scene;
    GameObject& model = scene.CreateGameObject("Model");
    scene.CreateGameObject("Bone", &model.GetTransform());
    Animator& animator = model.AddComponent<Animator>();
    animator.Controller = controller;
    animator.Rebind();
    auto inState = [&] { return controller->FindState(animator.GetCurrentStateName()) >= 0; };
    if (!inState()) __builtin_trap();
    // Each parameter in turn takes a few values; the machine runs a few frames after each.
    int step = 0;
    for (const AnimatorController::Parameter& p : controller->GetParameters()) {
        for (int value : {p.Default, p.Default + 1, -1, 7}) {
            if (p.Type == AnimatorParameterType::Trigger)
                animator.SetTrigger(p.Hash);
            else
                animator.SetInteger(p.Hash, value);
            for (int f = 0; f < 3; ++f) {
                animator.Advance(++step % 4 == 0 ? 0.5f : 1.0f / 60);
                if (!inState()) __builtin_trap();
            }
        }
    }
    scene.RunFrames(2);
    return 0;
}

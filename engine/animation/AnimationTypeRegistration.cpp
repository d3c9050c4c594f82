/*
 * Makes the animation assets and components known to the loaders and the type registry, and adds a
 * check for animator controllers. The check loads a controller and looks up each behaviour name of
 * each state, reporting the unknown ones with their position in the data, such as
 * States[2].Behaviours[0].
 */
#include "engine/animation/AnimationTypeRegistration.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/SkinnedMesh.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/animation/StateMachineBehaviourRegistry.h"
#include "engine/assets/AssetCheck.h"
#include "engine/assets/TypeRegistry.h"

namespace Engine {

namespace {

// Behaviours are registered by the game at start-up, after the assets could load: only the
// asset check, run once everything is registered, can tell a name nobody provides.
void CheckBehaviours(std::string_view path, AssetCheckReport& report) {
    const auto controller = AssetDatabase::Load<AnimatorController>(path);
    // A controller that does not load has no states to walk, so the check adds nothing for it.
    if (!controller) return;
    const auto& states = controller->GetStates();
    for (std::size_t s = 0; s < states.size(); ++s)
        for (std::size_t b = 0; b < states[s].Behaviours.size(); ++b) {
            const std::string& name = states[s].Behaviours[b];
            if (StateMachineBehaviourRegistry::IsRegistered(name)) continue;
            // Reported as an error here, although at run time Animator only logs a warning and
            // plays the state without the behaviour.
            report.Errors.push_back(
                {std::string(path),
                 "States[" + std::to_string(s) + "].Behaviours[" + std::to_string(b) + "]",
                 "behaviour \"" + name + "\" of state \"" + states[s].Name +
                     "\" is not registered by the engine or the game; the state plays without "
                     "it"});
        }
}

}  // namespace

void RegisterAnimationTypes() {
    AnimationClip::RegisterLoader();
    AnimatorController::RegisterLoader();
    SkinnedMesh::RegisterLoader();
    TypeRegistry& r = TypeRegistry::Get();
    r.RegisterComponent<Animator>("Animator");
    r.RegisterComponent<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    RegisterAssetCheck("AnimatorController", "behaviours", CheckBehaviours);
}

}  // namespace Engine

/*
 * Runs the registration calls one after another: the template and project settings loaders first,
 * then physics, render, animation, audio and UI. It keeps no state and reports no result to the
 * caller.
 */
#include "engine/platform/EngineTypeRegistration.h"

#include "engine/animation/AnimationTypeRegistration.h"
#include "engine/assets/ProjectSettingsAsset.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioTypeRegistration.h"
#include "engine/physics/PhysicsTypeRegistration.h"
#include "engine/render/RenderTypeRegistration.h"
#include "engine/ui/UiTypeRegistration.h"

namespace Engine {

void RegisterEngineTypes() {
    Template::RegisterLoader();
    RegisterProjectSettingsLoader();
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    RegisterAnimationTypes();
    RegisterAudioTypes();
    RegisterUiTypes();
}

}  // namespace Engine

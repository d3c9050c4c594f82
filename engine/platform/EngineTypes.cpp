/*
 * Gathers the asset loaders' and component layers' registration calls behind one function, in a
 * fixed order from the template loader to the UI types, and returns nothing.
 */
#include "engine/platform/EngineTypes.h"

#include "engine/animation/AnimationTypes.h"
#include "engine/assets/ProjectSettingsAsset.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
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

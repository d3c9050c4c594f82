#include "engine/platform/EngineTypes.h"

#include "engine/assets/ProjectSettingsAsset.h"
#include "engine/assets/Template.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/ui/UiTypeRegistration.h"

namespace Engine {

void RegisterEngineTypes() {
    Template::RegisterLoader();
    RegisterProjectSettingsLoader();
    RegisterPhysicsTypes();
    RegisterUiTypes();
}

}  // namespace Engine

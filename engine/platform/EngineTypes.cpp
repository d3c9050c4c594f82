#include "engine/platform/EngineTypes.h"

#include "engine/assets/ProjectSettingsAsset.h"
#include "engine/assets/Template.h"
#include "engine/ui/UiTypeRegistration.h"

namespace Engine {

void RegisterEngineTypes() {
    Template::RegisterLoader();
    RegisterProjectSettingsLoader();
    RegisterUiTypes();
}

}  // namespace Engine

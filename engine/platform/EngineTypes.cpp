#include "engine/platform/EngineTypes.h"

#include "engine/assets/ProjectSettingsAsset.h"
#include "engine/assets/Template.h"

namespace Engine {

void RegisterEngineTypes() {
    Template::RegisterLoader();
    RegisterProjectSettingsLoader();
}

}  // namespace Engine

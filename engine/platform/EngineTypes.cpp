#include "engine/platform/EngineTypes.h"

#include "engine/assets/ProjectSettingsAsset.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioTypes.h"
#include "engine/render/RenderTypes.h"

namespace Engine {

void RegisterEngineTypes() {
    Template::RegisterLoader();
    RegisterProjectSettingsLoader();
    RegisterRenderTypes();
    RegisterAudioTypes();
}

}  // namespace Engine

/*
 * Registers two core components, ResManager and GameObjectPoolInfo, with the engine's type
 * registry, each under its own class name.
 */
#include "src/GameTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "src/core/GameObjectPoolInfo.h"
#include "src/core/ResManager.h"

namespace Brawnlane {

void RegisterGameTypes() {
    auto& registry = Engine::TypeRegistry::Get();
    // core
    registry.RegisterComponent<ResManager>("ResManager");
    registry.RegisterComponent<GameObjectPoolInfo>("GameObjectPoolInfo");
}

}  // namespace Brawnlane

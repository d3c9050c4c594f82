#include "src/ui/SpawnerPanel.h"

#include "engine/core/Log.h"

namespace Brawnlane {

void SpawnerPanel::AddDiscItem(Engine::Transform* target, int num) {
    Engine::Log::Info("floating text +{}", num);
    Texts().push_back({target, num});
}

}  // namespace Brawnlane

// WinPanel: the panel after a won level. For now it tells the level just finished and the
// gold it paid, and its one button loads the next level; the award dial, the video multiplier
// and the disc-skin progress come with the result screens' own work.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "src/ui/UIItemBase.h"

namespace Brawnlane {

class WinPanel : public UIItemBase {
public:
    /// "LEVEL n" of the level just finished.
    Engine::Ref<Engine::Text> LevelText;
    /// The gold the level paid.
    Engine::Ref<Engine::Text> BaseAwardText;

    /// Activates the panel and fills in the level and its gold.
    void Show() override;
    /// Button: loads the next level and hides the panel.
    void LoadNextLevel();

    static void Reflect(Engine::TypeBuilder<WinPanel>& t);
};

}  // namespace Brawnlane

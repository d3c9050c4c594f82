// FailPanel: the panel after a lost run, shown over the game panel. For now its one button
// restarts the level; the revive through a video comes with the result screens' own work.
#pragma once

#include "src/ui/UIItemBase.h"

namespace Brawnlane {

class FailPanel : public UIItemBase {
public:
    /// Button: loads the same level again and hides the panel.
    void ReloadLevel();
};

}  // namespace Brawnlane

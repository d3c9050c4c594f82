// GetNewItemPanel: presents a newly won disc skin, already equipped, on a slowly turning barbell.
// The player keeps it, or goes back to the skin used before (the new one stays owned); either
// way the next level loads.
#pragma once

#include "src/ui/UIItemBase.h"

namespace Brawnlane {

class GetNewItemPanel : public UIItemBase {
public:
    void OnEnable() override;

    /// Keep button: hides the panel and loads the next level; the new skin stays equipped.
    void LoadNextLevel();
    /// Not-now button: equips the skin used before, then does what LoadNextLevel does.
    void NotNowBtn();
};

}  // namespace Brawnlane

// GetNewItemPanel: the panel that presents a newly won disc skin. For now its one button keeps
// the skin and goes on to the next level.
#pragma once

#include "src/ui/UIItemBase.h"

namespace Brawnlane {

class GetNewItemPanel : public UIItemBase {
public:
    /// Button: hides the panel and loads the next level; the new skin stays equipped.
    void LoadNextLevel();
};

}  // namespace Brawnlane

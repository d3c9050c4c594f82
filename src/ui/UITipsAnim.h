// UITipsAnim: a guide card of the tips; shown and hidden as any UI item.
#pragma once

#include "src/ui/UIItemBase.h"

namespace Brawnlane {

class UITipsAnim : public UIItemBase {};

}  // namespace Brawnlane

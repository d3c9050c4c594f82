// MoneyTextUIItem: the gold counter: the saved gold plus the gold collected so far in the
// running level, rewritten whenever gold changes and whenever a level has loaded. It is also
// where the diamond icons fly to, unless the spawner was given another target.
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "src/ui/UIItemBase.h"

namespace Brawnlane {

class MoneyTextUIItem : public UIItemBase {
public:
    /// The text on the same object, found at creation.
    Engine::Ref<Engine::Text> MoneyText;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void UpdateGoldText();
};

}  // namespace Brawnlane

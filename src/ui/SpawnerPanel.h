// SpawnerPanel: the floating feedback on the canvas. A diamond picked up pops up as an icon
// where it was seen, hops up and flies into the gold counter, and the level's gold grows by one
// when it lands; discs picked up show as a "+N" that rises over the runner's head and fades.
// Each icon is its own object, destroyed at the end of its flight; the disc texts come from a
// pool made when the panel starts, so that picking discs up makes no objects.
#pragma once

#include <string_view>

#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "src/ui/UIItemBase.h"

namespace Brawnlane {

class SpawnerPanel : public UIItemBase {
public:
    /// The flying diamond icon (a UI element).
    Engine::TemplateRef DiamondPfb;
    /// The disc text (a UI element with a Text).
    Engine::TemplateRef DiscTextPfb;
    /// Where the diamond icons fly to; the gold counter fills it in when it is left empty.
    Engine::Ref<Engine::RectTransform> DiamondParentRect;

    /// The spawner of the game scene; null before its creation and after its end.
    static SpawnerPanel* Instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// A diamond icon over `targetTrans` that starts its hop after `delayTime` seconds and
    /// credits one gold 0.9 s later. Without a target to fly to the gold is credited at once.
    void AddDiamond(const Engine::Transform& targetTrans, float delayTime);
    /// "+num" over `targetTrans`, rising 100 canvas units over 1.1 s.
    void AddDiscItem(const Engine::Transform& targetTrans, float num);

    static void Reflect(Engine::TypeBuilder<SpawnerPanel>& t);

    /// The pool of the disc texts.
    static constexpr std::string_view kDiscTextPool = "DiscText";

private:
    bool _warnedNoTarget = false;
};

}  // namespace Brawnlane

// MainPanel: the panel between runs. It shows the two upgrades the gold buys, muscle (the
// discs a run starts with) and capacity (the discs the barbell holds), each with its level and
// price, and bursts with sparks when one is bought. A price the gold cannot pay is muted, and
// a level at the top of the table shows MAX in grey.
#pragma once

#include <optional>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiParticleBurst.h"
#include "src/data/PlayerLevelCfg.h"
#include "src/ui/UIItemBase.h"

namespace Brawnlane {

class MainPanel : public UIItemBase {
public:
    Engine::Ref<Engine::Text> MusclePriceText;
    Engine::Ref<Engine::Text> MuscleLevelText;
    Engine::Ref<Engine::Text> LimitPriceText;
    Engine::Ref<Engine::Text> LimitLevelText;
    /// Played after a successful upgrade.
    Engine::Ref<Engine::UiParticleBurst> LevelUpParticle;
    /// The two cards; the sparks burst from the one bought (optional).
    Engine::Ref<Engine::RectTransform> MuscleCardRect;
    Engine::Ref<Engine::RectTransform> LimitCardRect;
    /// The price pills, tinted by whether the price can be paid (optional).
    Engine::Ref<Engine::Image> MusclePriceImg;
    Engine::Ref<Engine::Image> LimitPriceImg;
    Engine::Color PriceColor{1.0f, 0.78f, 0.24f, 1};
    /// A price the gold cannot pay, or MAX.
    Engine::Color PriceMutedColor{0.55f, 0.55f, 0.58f, 1};

    void Start() override;
    void OnDestroy() override;

    /// Rereads both rows of the level table and rewrites the four texts.
    void UpdateLevelInfo();
    void BtnEvent_UpMuscleLevel();
    void BtnEvent_UpLimitLevel();

    static void Reflect(Engine::TypeBuilder<MainPanel>& t);

private:
    void UpLevel(bool isMuscle);
    /// Mutes the prices the gold cannot pay.
    void UpdatePriceState();

    std::optional<PlayerLevelCfg> _muscleCfg;
    std::optional<PlayerLevelCfg> _limitCfg;
};

}  // namespace Brawnlane

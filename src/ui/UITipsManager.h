// UITipsManager: the tips over the game panel: the guide cards of the first level, the
// single-plank-bridge hint, the combo and bonus counters of the dash sections and the
// resurgence countdown. Game code calls it through its Instance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "src/ui/CountingNumber.h"

namespace Brawnlane {

class UITipsManager : public Engine::Component {
public:
    /// Which guide card to show; all three appear on level 1 only.
    enum class GuideType : std::int32_t {
        Start = 0,       ///< when the run starts
        Dash = 1,        ///< when the runner enters the dash start area
        FinishDash = 2,  ///< when the runner enters the finish dash start area
    };

    Engine::Ref<Engine::CanvasGroup> Guide1Group;
    Engine::Ref<Engine::CanvasGroup> Guide2Group;
    Engine::Ref<Engine::CanvasGroup> Guide3Group;
    Engine::Ref<Engine::CanvasGroup> SingleBridgeGuideGroup;
    Engine::Ref<CountingNumber> ComboNumber;
    Engine::Ref<CountingNumber> BonusNumber;
    Engine::Ref<Engine::Text> CountDownText;

    /// The tips manager of the game scene; null before its creation and after its end.
    static UITipsManager* Instance();

    /// Hides the start guide, both counters and the countdown.
    void Awake() override;
    void OnDestroy() override;

    /// Fades one guide card in over 0.1 s, keeps it 3 s and fades it out over 0.2 s (logged as
    /// "显示引导：" and its name). A value that names no guide is only logged.
    void ShowGuide(GuideType guideType);
    /// Prepares the combo counter: "x", the number, then "COMBO!" on its own line.
    void InitCombo();
    void ChangeCombo(int num);
    /// Prepares the bonus counter: "x", the number, then "BONUS!" on its own line.
    void InitBonus();
    void ChangeBonus(int num);
    /// Fades the bridge hint in (from 0.1) or out over 0.5 s.
    void ShowSinglePlankBridgeGuide(bool isShow);
    /// Shows one step of the resurgence countdown: it fades in while shrinking from 2.5 times
    /// its size over 0.5 s.
    void ShowCountDown(const std::string& text);
    void HideCountDown();
    /// The bridge hint is on screen and not on its way out.
    bool IsSinglePlankBridgeGuideShown() const;

    /// The guide cards shown so far, oldest first.
    const std::vector<GuideType>& GetShownGuides() const { return _shownGuides; }
    /// The values last asked of the counters (0 before any).
    int GetComboNum() const { return ComboNumber ? ComboNumber->GetTargetNum() : 0; }
    int GetBonusNum() const { return BonusNumber ? BonusNumber->GetTargetNum() : 0; }
    /// The countdown text; meaningful while IsCountDownShown.
    const std::string& GetCountDownText() const;
    bool IsCountDownShown() const;

    static void Reflect(Engine::TypeBuilder<UITipsManager>& t);

private:
    std::vector<GuideType> _shownGuides;
    /// The direction of the bridge hint's last fade (in: true).
    bool _bridgeHintIn = false;
};

}  // namespace Brawnlane

ENGINE_ENUM_NAMES(Brawnlane::UITipsManager::GuideType,
                  {Brawnlane::UITipsManager::GuideType::Start, "Start"},
                  {Brawnlane::UITipsManager::GuideType::Dash, "Dash"},
                  {Brawnlane::UITipsManager::GuideType::FinishDash, "FinishDash"});

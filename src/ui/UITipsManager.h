// UITipsManager: the tips over the game panel: the guide hints of the first level, the combo
// and bonus counters of the dash sections and the resurgence countdown. For now it keeps what
// it was asked to show; the pictures, counters and their tweens come with the HUD work.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"

namespace Brawnlane {

class UITipsManager : public Engine::Component {
public:
    /// Which guide hint to show; all three appear on level 1 only.
    enum class GuideType : std::int32_t {
        Start = 0,       ///< when the run starts
        Dash = 1,        ///< when the runner enters the dash start area
        FinishDash = 2,  ///< when the runner enters the finish dash start area
    };

    /// The tips manager of the game scene; null before its creation and after its end.
    static UITipsManager* Instance();

    void Awake() override;
    void OnDestroy() override;

    /// Shows one guide hint (logged as "显示引导：" and its name).
    void ShowGuide(GuideType guideType);
    void ChangeCombo(int num);
    void ChangeBonus(int num);
    /// Shows one step of the resurgence countdown.
    void ShowCountDown(const std::string& text);
    void HideCountDown();
    /// Shows or hides the balance hint of the single-plank bridge.
    void ShowSinglePlankBridgeGuide(bool isShow);
    bool IsSinglePlankBridgeGuideShown() const { return _singlePlankGuideShown; }

    /// The guide hints shown so far, oldest first.
    const std::vector<GuideType>& GetShownGuides() const { return _shownGuides; }
    int GetComboNum() const { return _comboNum; }
    int GetBonusNum() const { return _bonusNum; }
    /// The countdown text; meaningful while IsCountDownShown.
    const std::string& GetCountDownText() const { return _countDownText; }
    bool IsCountDownShown() const { return _countDownShown; }

private:
    std::vector<GuideType> _shownGuides;
    int _comboNum = 0;
    int _bonusNum = 0;
    std::string _countDownText;
    bool _countDownShown = false;
    bool _singlePlankGuideShown = false;
};

}  // namespace Brawnlane

ENGINE_ENUM_NAMES(Brawnlane::UITipsManager::GuideType,
                  {Brawnlane::UITipsManager::GuideType::Start, "Start"},
                  {Brawnlane::UITipsManager::GuideType::Dash, "Dash"},
                  {Brawnlane::UITipsManager::GuideType::FinishDash, "FinishDash"});

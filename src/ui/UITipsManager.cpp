#include "src/ui/UITipsManager.h"

#include "src/core/SceneInstance.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace Brawnlane {

using namespace Engine;

UITipsManager* UITipsManager::Instance() {
    return SceneInstance<UITipsManager>::Get();
}

void UITipsManager::Awake() {
    SceneInstance<UITipsManager>::Set(this);
}

void UITipsManager::OnDestroy() {
    SceneInstance<UITipsManager>::Clear(this);
}

void UITipsManager::ShowSinglePlankBridgeGuide(bool isShow) {
    _singlePlankGuideShown = isShow;
}

void UITipsManager::ShowGuide(GuideType guideType) {
    Log::Info("显示引导：{}", EnumName(guideType));
    if (EnumName(guideType).empty()) return;
    _shownGuides.push_back(guideType);
}

void UITipsManager::ChangeCombo(int num) {
    _comboNum = num;
}

void UITipsManager::ChangeBonus(int num) {
    _bonusNum = num;
}

void UITipsManager::ShowCountDown(const std::string& text) {
    _countDownText = text;
    _countDownShown = true;
}

void UITipsManager::HideCountDown() {
    _countDownShown = false;
}

}  // namespace Brawnlane

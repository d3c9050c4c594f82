#include "src/ui/UITipsManager.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace Brawnlane {

using namespace Engine;

namespace {
Ref<UITipsManager>& CurrentInstance() {
    static Ref<UITipsManager> instance;
    return instance;
}
}  // namespace

UITipsManager* UITipsManager::Instance() {
    return CurrentInstance().Get();
}

void UITipsManager::Awake() {
    CurrentInstance() = this;
}

void UITipsManager::OnDestroy() {
    if (CurrentInstance() == this) CurrentInstance().Reset();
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

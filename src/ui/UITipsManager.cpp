/*
 * Drives the tips by activating an object, tweening its alpha or scale, and deactivating it when a
 * fade-out completes. Guide cards run their whole fade in, hold and fade out from one call, while
 * the bridge hint and the countdown are ended by a second call from the game. Each new show first
 * ends the tweens still running on its target, so calls may overlap. The counters are passed
 * straight to their CountingNumber, and the query methods report what was last shown.
 */
#include "src/ui/UITipsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "src/core/SceneInstance.h"

namespace Brawnlane {

using namespace Engine;

void UITipsManager::Reflect(TypeBuilder<UITipsManager>& t) {
    t.Field("Guide1Group", &UITipsManager::Guide1Group)
        .Field("Guide2Group", &UITipsManager::Guide2Group)
        .Field("Guide3Group", &UITipsManager::Guide3Group)
        .Field("SingleBridgeGuideGroup", &UITipsManager::SingleBridgeGuideGroup)
        .Field("ComboNumber", &UITipsManager::ComboNumber)
        .Field("BonusNumber", &UITipsManager::BonusNumber)
        .Field("CountDownText", &UITipsManager::CountDownText);
}

UITipsManager* UITipsManager::Instance() {
    return SceneInstance<UITipsManager>::Get();
}

void UITipsManager::Awake() {
    SceneInstance<UITipsManager>::Set(this);
    if (Guide1Group) Guide1Group->GetGameObject().SetActive(false);
    if (ComboNumber) ComboNumber->GetGameObject().SetActive(false);
    if (BonusNumber) BonusNumber->GetGameObject().SetActive(false);
    if (CountDownText) CountDownText->GetGameObject().SetActive(false);
}

void UITipsManager::OnDestroy() {
    SceneInstance<UITipsManager>::Clear(this);
}

void UITipsManager::ShowGuide(GuideType guideType) {
    Log::Info("显示引导：{}", EnumName(guideType));
    CanvasGroup* group = nullptr;
    switch (guideType) {
        case GuideType::Start:
            group = Guide1Group.Get();
            break;
        case GuideType::Dash:
            group = Guide2Group.Get();
            break;
        case GuideType::FinishDash:
            group = Guide3Group.Get();
            break;
        // A value outside the three guides leaves here, before anything is recorded in the list of
        // shown guides.
        default:
            return;
    }
    if (!group) return;
    // Recorded only once a card is known to exist. A guide shown twice is listed twice.
    _shownGuides.push_back(guideType);
    // The last call wins: a fade still running would hide the card early.
    Tweens::Kill(*group);
    group->GetGameObject().SetActive(true);
    group->SetAlpha(0);
    // The callbacks run up to 3.3 seconds later, when the card may be gone, so they hold a Ref and
    // test it instead of keeping the raw pointer.
    Ref<CanvasGroup> ref = group;
    Tweens::Fade(*group, 1, 0.1f).OnComplete([ref] {
        if (!ref) return;
        // Started from the first fade's completion, so the 3 second hold counts from full
        // visibility: 0.1 + 3 + 0.2 seconds in all.
        Tweens::Fade(*ref, 0, 0.2f).SetDelay(3).OnComplete([ref] {
            if (ref) ref->GetGameObject().SetActive(false);
        });
    });
}

void UITipsManager::InitCombo() {
    if (ComboNumber) ComboNumber->Init("x", "\nCOMBO!");
}

void UITipsManager::ChangeCombo(int num) {
    if (ComboNumber) ComboNumber->ChangeTo(num);
}

void UITipsManager::InitBonus() {
    if (BonusNumber) BonusNumber->Init("x", "\nBONUS!");
}

void UITipsManager::ChangeBonus(int num) {
    if (BonusNumber) BonusNumber->ChangeTo(num);
}

void UITipsManager::ShowSinglePlankBridgeGuide(bool isShow) {
    CanvasGroup* group = SingleBridgeGuideGroup.Get();
    if (!group) return;
    // A fade-out still running would hide the hint of the next bridge.
    Tweens::Kill(*group);
    group->GetGameObject().SetActive(true);
    // Set before the fade begins, so the query below already answers for the new direction while
    // the hint is still moving.
    _bridgeHintIn = isShow;
    if (isShow) {
        group->SetAlpha(0.1f);
        Tweens::Fade(*group, 1, 0.5f);
        return;
    }
    group->SetAlpha(1);
    Ref<CanvasGroup> ref = group;
    // The object is switched off only after the fade, since deactivating it at once would cut the
    // fade-out from view.
    Tweens::Fade(*group, 0, 0.5f).OnComplete([ref] {
        if (ref) ref->GetGameObject().SetActive(false);
    });
}

void UITipsManager::ShowCountDown(const std::string& text) {
    Text* label = CountDownText.Get();
    if (!label) return;
    // A step still dropping in lands first, so the next one shrinks back to the true size.
    Tweens::Kill(*label, true);
    Tweens::Kill(label->GetTransform(), true);
    label->SetText(text);
    label->GetGameObject().SetActive(true);
    label->SetAlpha(0);
    Tweens::Fade(*label, 1, 0.5f);
    // The current scale is read as the tween's end value, which is why the running tween had to be
    // completed above: stopped at 1.75 on its way from 2.5 to 1, it would make 1.75 the new
    // resting size.
    Transform& t = label->GetTransform();
    Tweens::Scale(t, t.GetLocalScale(), 0.5f).From(Vector3{2.5f, 2.5f, 2.5f});
}

void UITipsManager::HideCountDown() {
    if (CountDownText) CountDownText->GetGameObject().SetActive(false);
}

// The active flag alone is not enough: during the 0.5 second fade-out the object is still active,
// but the direction flag is already false.
bool UITipsManager::IsSinglePlankBridgeGuideShown() const {
    return _bridgeHintIn && SingleBridgeGuideGroup &&
           SingleBridgeGuideGroup->GetGameObject().IsActiveSelf();
}

const std::string& UITipsManager::GetCountDownText() const {
    // The method returns a reference, so the fallback for a missing label must outlive the call; a
    // local string would leave it dangling.
    static const std::string kNone;
    return CountDownText ? CountDownText->GetText() : kNone;
}

bool UITipsManager::IsCountDownShown() const {
    return CountDownText && CountDownText->GetGameObject().IsActiveSelf();
}

}  // namespace Brawnlane

/*
 * Plays the entrance of the failure panel and offers two ways out of it. Awake captures the
 * authored title position and alpha, and each enable replays the drop and the fade toward those
 * values, so Awake has to come before the first OnEnable. A revival runs through _videoButton to
 * Resurgence and a restart through ReloadLevel; both hide the panel after their call to the
 * GameManager.
 */
#include "src/ui/FailPanel.h"

#include "engine/tween/Tweens.h"
#include "src/feedback/AudioManager.h"
#include "src/game/GameManager.h"
#include "src/services/VideoButton.h"

namespace Brawnlane {

using namespace Engine;

namespace {
/// Canvas units above its place the title starts its drop from.
constexpr float kTitleDrop = 1000;
}  // namespace

void FailPanel::Reflect(TypeBuilder<FailPanel>& t) {
    t.Field("FailTitleRect", &FailPanel::FailTitleRect)
        .Field("ResetBtnGO", &FailPanel::ResetBtnGO)
        .Field("ResurgenceBtnGO", &FailPanel::ResurgenceBtnGO);
}

void FailPanel::Awake() {
    UIItemBase::Awake();
    _canvasGroup = GetComponent<CanvasGroup>();
    if (CanvasGroup* group = _canvasGroup.Get()) _alpha = group->GetAlpha();
    if (RectTransform* title = FailTitleRect.Get()) _titlePos = title->GetAnchoredPosition();
    if (GameObject* button = ResurgenceBtnGO.Get()) {
        _videoButton = button->GetComponent<VideoButton>();
        if (VideoButton* video = _videoButton.Get()) {
            video->Requester = &GetGameObject();
            video->OnRewarded = [this] { Resurgence(); };
        }
    }
}

void FailPanel::OnEnable() {
    UIItemBase::OnEnable();
    if (RectTransform* title = FailTitleRect.Get()) {
        // A drop from an earlier showing may still be running, and two tweens would then write the
        // same position.
        Tweens::Kill(*title);
        // With an authored y of 200 the title starts at 1200; OutBack carries it a little past 200
        // before it settles there.
        title->SetAnchoredPosition(_titlePos + Vector2(0, kTitleDrop));
        Tweens::AnchorPos(*title, _titlePos, 0.8f).SetEase(Ease::OutBack);
    }
    if (CanvasGroup* group = _canvasGroup.Get()) {
        Tweens::Kill(*group);
        Tweens::Fade(*group, _alpha, 0.8f).From(0.0f);
    }
    if (GameObject* reset = ResetBtnGO.Get()) reset->SetActive(false);
    Invoke([this] { ShowResetBtnGO(); }, 2.0f);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayFailAudio();
}

void FailPanel::OnDisable() {
    UIItemBase::OnDisable();
    // The restart of an earlier failure must not appear early on the next one.
    CancelInvoke();
}

void FailPanel::ShowResetBtnGO() {
    if (GameObject* reset = ResetBtnGO.Get()) reset->SetActive(true);
}

void FailPanel::BtnEvent_Resurgence() {
    // Nothing is revived by the tap itself: Resurgence runs when OnRewarded, bound in Awake, is
    // called.
    if (VideoButton* video = _videoButton.Get()) video->Click();
}

void FailPanel::Resurgence() {
    if (GameManager* game = GameManager::Instance()) game->Resurgence();
    Hide();
}

void FailPanel::ReloadLevel() {
    if (GameManager* game = GameManager::Instance()) game->LoadLevelScene();
    Hide();
}

}  // namespace Brawnlane

/*
 * Runs the win panel from its fade-in to the next level. Show resets the per-show flags, starts
 * the fades and the needle, and advances the skin bar, which may set the new skin's id. The award
 * is then taken by one of two routes, the rewarded video or the base button, and _isGot lets only
 * the first through. Both routes wait half a second and meet in CheckNewSkin, which either loads
 * the next level or hands over to the new-item panel. OnDisable drops the pending timers and
 * fades, so a hidden panel doesn't act later.
 */
#include "src/ui/WinPanel.h"

#include <cmath>
#include <string>

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "src/core/CommTools.h"
#include "src/data/DataManager.h"
#include "src/data/PlayerDataEntity.h"
#include "src/feedback/AudioManager.h"
#include "src/game/GameManager.h"
#include "src/services/AdsManager.h"
#include "src/services/VideoButton.h"
#include "src/services/vidoeScenes.h"
#include "src/ui/CountingNumber.h"
#include "src/ui/GetNewItemPanel.h"
#include "src/ui/UIManager.h"

namespace Brawnlane {

using namespace Engine;

namespace {
/// The needle swings between +kSwing and -kSwing degrees.
constexpr float kSwing = 39;
/// Angles within this of a limit count as on it: 8.3° set on a rotation reads back a little
/// off after the quaternion round trip.
constexpr float kAngleSlack = 0.001f;
}  // namespace

void WinPanel::Reflect(TypeBuilder<WinPanel>& t) {
    t.Field("PointerRect", &WinPanel::PointerRect)
        .Field("BaseAwardGroup", &WinPanel::BaseAwardGroup)
        .Field("BaseAwardText", &WinPanel::BaseAwardText)
        .Field("AdsAwardText", &WinPanel::AdsAwardText)
        .Field("SkinAwardObj", &WinPanel::SkinAwardObj)
        .Field("SkinAwardImg", &WinPanel::SkinAwardImg)
        .Field("LevelText", &WinPanel::LevelText)
        .Field("ProgressText", &WinPanel::ProgressText)
        .Field("AdsAwardBtnObj", &WinPanel::AdsAwardBtnObj)
        .Field("BaseAwardBtn", &WinPanel::BaseAwardBtn)
        .Field("GoldNumber", &WinPanel::GoldNumber)
        .Field("MultipAward5", &WinPanel::MultipAward5)
        .Field("MultipAward4", &WinPanel::MultipAward4)
        .Field("MultipAward3", &WinPanel::MultipAward3);
}

void WinPanel::Awake() {
    UIItemBase::Awake();
    _canvasGroup = GetComponent<CanvasGroup>();
    // Read before any fade has run; later the alpha may be partway through one and could not serve
    // as the end value.
    if (CanvasGroup* group = _canvasGroup.Get()) _alpha = group->GetAlpha();
    if (GameObject* button = AdsAwardBtnObj.Get()) {
        _videoButton = button->GetComponent<VideoButton>();
        if (VideoButton* video = _videoButton.Get()) {
            // The requester marks a video request as this panel's own; IsRequestPending compares
            // against the same object.
            video->Requester = &GetGameObject();
            video->CanRequest = [this] { return !_isGot; };
            // The payment hangs on the reward callback, not on the click, so a video that brings
            // no reward pays nothing.
            video->OnRewarded = [this] { MultipLevelGoldAward(); };
        }
    }
}

void WinPanel::Show() {
    UIItemBase::Show();
    _isGot = false;
    _checked = false;
    if (GameObject* button = AdsAwardBtnObj.Get()) button->SetActive(true);

    GameManager* game = GameManager::Instance();
    _goldNum = game ? game->GetLevelFinalGold() : 0;
    if (BaseAwardText) BaseAwardText->SetText(std::to_string(_goldNum));
    if (LevelText)
        LevelText->SetText(
            CommTools::GetLanguage("关卡 {0}", "LEVEL {0}", game ? game->GetCurPlayerLevel() : 0));

    if (CountingNumber* gold = GoldNumber.Get()) {
        // The gold before this level's award: the award rolls in once the panel is up.
        const DataManager* data = DataManager::Instance();
        // The award is already in the player's total, so it is taken off for the start value: a
        // total of 500 with 120 won starts at 380, and RollGold later runs it up to 500.
        const int before = (data ? data->GetPlayerGold() : 0) - _goldNum;
        if (gold->Init(before)) gold->ChangeTo(before);
    }

    if (CanvasGroup* group = BaseAwardGroup.Get()) {
        Tweens::Kill(*group);
        group->GetGameObject().SetActive(false);
    }
    if (CanvasGroup* panel = _canvasGroup.Get()) {
        Tweens::Kill(*panel);
        const Ref<WinPanel> self(this);
        // The base-award section appears only after the 0.8 second fade, together with the rolling
        // gold, so the multiply button is on view first. Both steps are lost if the panel is
        // hidden before then, because OnDisable kills this tween.
        Tweens::Fade(*panel, _alpha, 0.8f).From(0.3f).OnComplete([self] {
            WinPanel* win = self.Get();
            if (!win) return;
            win->RollGold();
            CanvasGroup* group = win->BaseAwardGroup.Get();
            if (!group) return;
            group->GetGameObject().SetActive(true);
            group->SetAlpha(0);
            Tweens::Fade(*group, 1, 0.5f);
        });
    }

    ShowSkinProgress();

    if (RectTransform* pointerRect = PointerRect.Get()) {
        Transform& pointer = pointerRect->GetTransform();
        // The tween is built once and restarted on later shows, which also sets it going again
        // after an award has paused it.
        if (!_tweener) {
            pointer.SetLocalEulerAngles({0, 0, kSwing});
            _tweener = Tweens::LocalRotate(pointer, {0, 0, -kSwing}, 0.7f)
                           .SetDelay(0.1f)
                           .SetLoops(-1, LoopType::Yoyo)
                           .SetEase(Ease::Linear)
                           .SetAutoKill(false);
        } else {
            _tweener.Restart();
        }
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayWinAudio();
}

void WinPanel::ShowSkinProgress() {
    // Cleared first because the early return below must not leave the id from a previous show.
    _newSkinId = -1;
    DataManager* data = DataManager::Instance();
    const PlayerDataEntity* record = DataManager::GetPlayerData();
    const int skinId = data ? data->GetNoHaveSkinId() : -1;
    GameObject* section = SkinAwardObj.Get();
    // The bar advances only while the step count is behind the player's level, so showing the
    // panel again at step 7 on level 7 doesn't earn another step. A missing DataManager also ends
    // here, as it gives the id -1, so data is non-null below.
    if (skinId == -1 || !record || record->SkinStep >= record->Level) {
        if (section) section->SetActive(false);
        return;
    }
    if (section) section->SetActive(true);
    Image* bar = SkinAwardImg.Get();
    if (bar) {
        Tweens::Kill(*bar);
        // The bar starts from the old step, so this must come before the step is updated: step 7
        // gives 7 % 5 = 2 and a fill of 0.4.
        bar->SetFillAmount(static_cast<float>(record->SkinStep % 5) / 5.0f);
    }
    data->UpdateSkinStep();
    float newStep = static_cast<float>(record->SkinStep % 5) / 5.0f;
    // A remainder of 0 means that the round of five is complete, not empty: going from step 4 to
    // 5, the bar runs from 0.8 to 1 and the text reads 100%. The skin is unlocked now but equipped
    // only in CheckNewSkin.
    if (std::fabs(newStep) < 0.01f) {
        newStep = 1;
        _newSkinId = skinId;
        data->UnLockDiscSkin(skinId);
    }
    if (ProgressText) ProgressText->SetText(std::to_string(static_cast<int>(newStep * 100)) + "%");
    if (bar) Tweens::Fill(*bar, newStep, 0.5f).SetDelay(0.8f);
}

void WinPanel::RollGold() {
    const DataManager* data = DataManager::Instance();
    if (CountingNumber* gold = GoldNumber.Get(); gold && data)
        gold->ChangeTo(data->GetPlayerGold());
}

// The needle's tween is not killed here, since the next Show restarts the same one.
void WinPanel::OnDisable() {
    UIItemBase::OnDisable();
    // A quick show again must not run what this show left pending.
    CancelInvoke();
    if (CanvasGroup* panel = _canvasGroup.Get()) Tweens::Kill(*panel);
    if (CanvasGroup* group = BaseAwardGroup.Get()) Tweens::Kill(*group);
    if (Image* bar = SkinAwardImg.Get()) Tweens::Kill(*bar);
}

void WinPanel::Update() {
    // After a multiplied award the needle stands still, so this keeps writing the amount that was
    // paid.
    if (AdsAwardText) AdsAwardText->SetText(std::to_string(_goldNum * GetMultip()));
    if (Button* base = BaseAwardBtn.Get()) base->SetInteractable(!IsRequestPending() && !_isGot);
}

bool WinPanel::IsRequestPending() const {
    const AdsManager* ads = AdsManager::Instance();
    // A video may be pending for some other object, so the requester is compared too; only this
    // panel's own request locks the base button.
    return ads && ads->IsVideoPending() && vidoeScenes::GetRequester() == &GetGameObject();
}

int WinPanel::GetMultip() const {
    const RectTransform* pointer = PointerRect.Get();
    if (!pointer) return 2;
    // Folds the angle into 0 to 180, so both sides of the dial count alike and a reading of 321 is
    // the same as -39: 360 - 321 = 39, which by the default limits gives 3.
    float a = std::fabs(pointer->GetTransform().GetLocalEulerAngles().z);
    a = std::fmod(a, 360.0f);
    if (a > 180) a = 360 - a;
    // The limits are tested from the narrowest outward, so they must ascend from MultipAward5 to
    // MultipAward3. With the defaults, 8.3 gives 5, 20 gives 4 and 39 gives 3.
    if (a <= MultipAward5 + kAngleSlack) return 5;
    if (a <= MultipAward4 + kAngleSlack) return 4;
    if (a <= MultipAward3 + kAngleSlack) return 3;
    return 2;
}

// Only passes the click on; the gold comes later through OnRewarded, if at all.
void WinPanel::Ads_MultipLevelGoldAward() {
    if (_isGot) return;
    if (VideoButton* video = _videoButton.Get()) video->Click();
}

void WinPanel::MultipLevelGoldAward() {
    // A second reward, or one after the base award, pays nothing more.
    if (_isGot) return;
    _isGot = true;
    // Stopped before the multiplier is read, so the needle stays on the value that is paid.
    _tweener.Pause();
    const int multip = GetMultip();
    if (AdsAwardText) AdsAwardText->SetText(std::to_string(_goldNum * multip));
    // The base share was paid at the finish, so only the rest is added: 120 gold at 4 times adds 3
    // shares, 360, for 480 in all.
    if (GameManager* game = GameManager::Instance()) game->GetLevelGoldAward(multip - 1);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayCoinAudio();
    RollGold();
    // The gold is the player's even if the panel went meanwhile; the level goes on only from it.
    if (GetGameObject().IsActiveInHierarchy()) Invoke([this] { CheckNewSkin(); }, 0.5f);
}

// Pays nothing itself, as the base gold is already in the total. It refuses while this panel's
// video is pending, so the panel can't move on before the reward arrives.
void WinPanel::GetLevelGoldAward() {
    if (_isGot || IsRequestPending()) return;
    _isGot = true;
    Invoke([this] { CheckNewSkin(); }, 0.5f);
}

void WinPanel::CheckNewSkin() {
    // Keeps the step after the award to one run per show, so the next level is not loaded twice.
    if (_checked) return;
    _checked = true;
    if (_newSkinId == -1) {
        LoadNextLevel();
        return;
    }
    if (DataManager* data = DataManager::Instance()) data->SelectedDiscSkin(_newSkinId);
    if (UIManager* ui = UIManager::Instance())
        if (GetNewItemPanel* panel = ui->GetNewItemPanel.Get()) panel->Show();
    // With a new skin no level is loaded from here; the new-item panel is opened and this one just
    // closes.
    Hide();
}

void WinPanel::LoadNextLevel() {
    if (GameManager* game = GameManager::Instance()) game->LoadLevelScene();
    // Hiding comes last because it deactivates the object, and OnDisable then cancels whatever
    // this panel still has scheduled.
    Hide();
}

}  // namespace Brawnlane

// WinPanel: the panel after a won level. It shows the gold the level paid and a needle that
// swings over a ×3/×4/×5 dial: a rewarded video pays the multiple under the needle when the
// reward arrives, or the player takes the base award (already paid at the finish). Each show
// also advances the disc-skin bar; every fifth step unlocks a new disc skin, which is equipped
// and shown on the new-item panel once the award is taken.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/ui/UIItemBase.h"

namespace Brawnlane {

class VideoButton;
class CountingNumber;

class WinPanel : public UIItemBase {
public:
    /// The needle; its local z angle picks the multiplier.
    Engine::Ref<Engine::RectTransform> PointerRect;
    /// The base-award section, faded in after the panel.
    Engine::Ref<Engine::CanvasGroup> BaseAwardGroup;
    Engine::Ref<Engine::Text> BaseAwardText;
    /// The multiplied award; follows the needle every frame.
    Engine::Ref<Engine::Text> AdsAwardText;
    Engine::Ref<Engine::GameObject> SkinAwardObj;
    /// Filled image of the skin progress.
    Engine::Ref<Engine::Image> SkinAwardImg;
    Engine::Ref<Engine::Text> LevelText;
    Engine::Ref<Engine::Text> ProgressText;
    /// The multiply-by-video button (carries a VideoButton).
    Engine::Ref<Engine::GameObject> AdsAwardBtnObj;
    /// The base-award button; locked while this panel's video request waits.
    Engine::Ref<Engine::Button> BaseAwardBtn;
    /// The player's gold: it rolls up by the level's award as the panel opens, and again by
    /// the extra when a multiplied award lands.
    Engine::Ref<CountingNumber> GoldNumber;
    /// Angle limits in degrees of the multipliers 5, 4 and 3 (2 beyond).
    float MultipAward5 = 8.3f;
    float MultipAward4 = 31;
    float MultipAward3 = 61;

    void Awake() override;
    /// The show sequence: texts, fades, skin progress, the needle from 39°.
    void Show() override;
    void OnDisable() override;
    void Update() override;

    /// Multiply button: asks for a video (nothing once the award is taken).
    void Ads_MultipLevelGoldAward();
    /// Base-award button: takes the award without a video.
    void GetLevelGoldAward();

    /// The multiplier under the needle (2 to 5).
    int GetMultip() const;
    /// The award is taken on this show.
    bool IsGot() const { return _isGot; }
    /// The disc skin unlocked on this show; -1 when none.
    int GetNewSkinId() const { return _newSkinId; }
    /// The needle's tween (made on the first show, kept for the panel's life).
    const Engine::Tween& GetPointerTween() const { return _tweener; }

    static void Reflect(Engine::TypeBuilder<WinPanel>& t);

private:
    void MultipLevelGoldAward();
    void CheckNewSkin();
    void LoadNextLevel();
    void ShowSkinProgress();
    bool IsRequestPending() const;
    void RollGold();

    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
    Engine::Ref<VideoButton> _videoButton;
    Engine::Tween _tweener;
    /// The alpha the panel was authored with: every fade-in ends there.
    float _alpha = 1;
    bool _isGot = false;
    /// The award's skin check ran on this show.
    bool _checked = false;
    int _goldNum = 0;
    int _newSkinId = -1;
};

}  // namespace Brawnlane

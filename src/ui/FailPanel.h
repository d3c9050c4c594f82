// FailPanel: the panel after a lost run, shown over the game panel. Its title drops in while the
// panel fades in; a rewarded video revives the runner at once, and a restart of the level is
// offered 2 s after the failure.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "src/ui/UIItemBase.h"

namespace Brawnlane {

class VideoButton;

class FailPanel : public UIItemBase {
public:
    /// The failure title; drops in from above.
    Engine::Ref<Engine::RectTransform> FailTitleRect;
    /// The restart button, shown 2 s after the panel.
    Engine::Ref<Engine::GameObject> ResetBtnGO;
    /// The revive-by-video button (carries a VideoButton).
    Engine::Ref<Engine::GameObject> ResurgenceBtnGO;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Revive button: asks for a video whose reward revives the runner.
    void BtnEvent_Resurgence();
    /// Restart button: loads the same level again and hides the panel.
    void ReloadLevel();

    static void Reflect(Engine::TypeBuilder<FailPanel>& t);

private:
    void Resurgence();
    void ShowResetBtnGO();

    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
    Engine::Ref<VideoButton> _videoButton;
    /// Where the title was authored, and the panel's authored alpha: every drop and fade
    /// ends there, whatever a cut-short one left.
    Engine::Vector2 _titlePos{0, 0};
    float _alpha = 1;
};

}  // namespace Brawnlane

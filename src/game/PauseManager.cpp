#include "src/game/PauseManager.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/AppLifecycle.h"
#include "src/core/CommEnum.h"
#include "src/core/SceneInstance.h"
#include "src/game/GameManager.h"
#include "src/game/LevelController.h"
#include "src/ui/PausePanel.h"

namespace Brawnlane {

using namespace Engine;

void PauseManager::Reflect(TypeBuilder<PauseManager>& t) {
    t.Field("PausePanel", &PauseManager::PausePanel)
        .Field("PauseButton", &PauseManager::PauseButton);
}

PauseManager* PauseManager::Instance() {
    return SceneInstance<PauseManager>::Get();
}

void PauseManager::Awake() {
    SceneInstance<PauseManager>::Set(this);
    // On a phone the background comes first; on the desktop the focus goes. Either way the
    // player is away and the run must not go on without them. The pause comes with the next
    // frame's input, so a recorded run holds it where it happened.
    _lifecycleId = AppLifecycle::Subscribe([](AppLifecycleEvent e) {
        if (e == AppLifecycleEvent::WillEnterBackground || e == AppLifecycleEvent::FocusLost)
            Input::PressAction(InputAction::Suspend);
    });
}

void PauseManager::OnDestroy() {
    AppLifecycle::Unsubscribe(_lifecycleId);
    if (IsPaused()) Time::SetTimeScale(_savedTimeScale);
    SceneInstance<PauseManager>::Clear(this);
}

int PauseManager::GetCountdownNumber() const {
    if (_phase != Phase::Countdown) return 0;
    return std::max(1, static_cast<int>(std::ceil(_countdownLeft)));
}

namespace {

/// A level is in play: running, or counting the revived runner back in.
bool LevelInPlay(GameManager& game) {
    if (game.IsLoadingLevel() || !game.CurLevelCtrl.Get()) return false;
    return game.GetEnumGameState() == EnumGameState::Playing || game.IsResurging();
}

}  // namespace

bool PauseManager::CanPause() const {
    GameManager* game = GameManager::Existing();
    if (!game || !LevelInPlay(*game)) return false;
    // A rewarded video holds the game still already and gives the time back when it closes.
    return Time::GetTimeScale() > 0;
}

bool PauseManager::Pause() {
    if (_phase == Phase::Countdown) {
        _phase = Phase::Paused;
        if (auto* panel = PausePanel.Get()) panel->ShowMenu();
        return true;
    }
    if (_phase == Phase::Paused || !CanPause()) return false;
    _savedTimeScale = Time::GetTimeScale();
    Time::SetTimeScale(0);
    _phase = Phase::Paused;
    // Fingers and keys held when the pause came are not held after it.
    Input::ReleaseAll();
    if (auto* panel = PausePanel.Get()) panel->ShowMenu();
    Log::Info("游戏暂停");
    return true;
}

void PauseManager::Resume() {
    if (_phase != Phase::Paused) return;
    _phase = Phase::Countdown;
    _countdownLeft = kCountdownSeconds;
    if (auto* panel = PausePanel.Get()) panel->ShowCountdown(GetCountdownNumber());
}

void PauseManager::Restart() {
    if (!IsPaused()) return;
    Run();
    if (GameManager* game = GameManager::Instance()) game->LoadLevelScene();
}

void PauseManager::Run() {
    _phase = Phase::Running;
    Time::SetTimeScale(_savedTimeScale);
    if (auto* panel = PausePanel.Get()) panel->Hide();
}

void PauseManager::Update() {
    if (GameObject* button = PauseButton.Get()) {
        const bool show = _phase == Phase::Running && CanPause();
        if (button->IsActiveSelf() != show) button->SetActive(show);
    }
    switch (_phase) {
        case Phase::Running:
            if (Input::GetActionDown(InputAction::Pause) ||
                Input::GetActionDown(InputAction::Suspend))
                Pause();
            return;
        case Phase::Paused:
            // The level went away under the panel (another part loaded one): nothing to hold.
            if (GameManager* game = GameManager::Existing(); !game || !LevelInPlay(*game)) {
                Run();
                return;
            }
            if (Input::GetActionDown(InputAction::Pause) || Input::GetActionDown(InputAction::Back))
                if (auto* panel = PausePanel.Get(); !panel || !panel->CloseSettings()) Resume();
            return;
        case Phase::Countdown: {
            if (Input::GetActionDown(InputAction::Pause) ||
                Input::GetActionDown(InputAction::Suspend)) {
                Pause();
                return;
            }
            // Real time: game time stands still until the count ends.
            _countdownLeft -= Time::UnscaledCappedDeltaTime();
            if (_countdownLeft <= 0) {
                Run();
                return;
            }
            if (auto* panel = PausePanel.Get()) panel->ShowCountdown(GetCountdownNumber());
            return;
        }
    }
}

}  // namespace Brawnlane

/*
 * Connects the saved comfort settings to the running app: the frame rate at creation, the window
 * placement at start, then cursor and window checks on every frame. Without a current app the
 * methods do nothing. The last known placement is kept in memory, so the settings are written only
 * when the window differs from it.
 */
#include "src/game/ComfortManager.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/App.h"
#include "src/core/CommEnum.h"
#include "src/data/ComfortSettings.h"
#include "src/game/GameManager.h"
#include "src/game/LaunchOptions.h"
#include "src/game/PauseManager.h"

namespace Brawnlane {

using namespace Engine;

void ComfortManager::ApplyFrameRate() {
    if (App* app = App::Current())
        app->SetMaxFrameRate(ComfortSettings::IsBatteryMode() ? ComfortSettings::kBatteryFrameRate
                                                              : 0);
}

void ComfortManager::Awake() {
    ApplyFrameRate();
}

void ComfortManager::Start() {
    App* app = App::Current();
    if (!app) return;
    _savedWindow = ComfortSettings::LoadWindow();
    // A size or fullscreen asked for on the command line wins over the remembered one.
    const LaunchOptions& o = LaunchOptions::Current();
    // Asked for means different from the default launch options.
    const bool asked = o.Fullscreen || o.WindowWidth != AppOptions{}.WindowWidth ||
                       o.WindowHeight != AppOptions{}.WindowHeight;
    if (_savedWindow && !asked) app->SetWindowPlacement(*_savedWindow);
}

void ComfortManager::Update() {
    App* app = App::Current();
    if (!app) return;
    // Existing is used because Instance would create a game manager as a side effect of this
    // query.
    const GameManager* game = GameManager::Existing();
    const PauseManager* pause = PauseManager::Instance();
    const bool steering = game && game->GetEnumGameState() == EnumGameState::Playing &&
                          !(pause && pause->IsPaused()) && Input::IsPointerDown();
    app->SetCursorHidden(steering);
    // Unscaled time keeps the checks going when game time is slowed or stopped. The counter starts
    // at 0, so the first update checks at once.
    _windowCheck -= Time::UnscaledDeltaTime();
    if (_windowCheck <= 0) {
        _windowCheck = kWindowCheckSeconds;
        SaveWindowIfMoved();
    }
}

// Gives the cursor back in case the player was still steering, and catches a window move made
// since the last periodic check.
void ComfortManager::OnDestroy() {
    if (App* app = App::Current()) app->SetCursorHidden(false);
    SaveWindowIfMoved();
}

void ComfortManager::SaveWindowIfMoved() {
    const App* app = App::Current();
    if (!app) return;
    const auto now = app->GetWindowPlacement();
    if (!now || now == _savedWindow) return;
    // The remembered placement changes only after a successful save, so a failed one is tried
    // again at the next check.
    if (ComfortSettings::SaveWindow(*now)) _savedWindow = now;
}

}  // namespace Brawnlane

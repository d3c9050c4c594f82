// PauseManager: stops a running level and lets it go on. Esc or P, a gamepad's Start button,
// the HUD's pause button, the window losing its focus or being minimised and the app going to
// the background all pause a level that is being played: game time stands still (the time
// scale is 0), so the physics, the level's tweens, routines, timers and the game's sound stop
// with it, and the pause panel shows (resume, restart, settings). Resuming counts 3, 2, 1 on
// real time before the level runs again; a pause during the count goes back to the panel.
// The count of a resurgence can be paused too.
// Nothing pauses between runs (the main, win and fail panels), while a level loads, or while
// a rewarded video already holds the game still.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Brawnlane {

class PausePanel;

class PauseManager : public Engine::Component {
public:
    /// Seconds of the count before the level goes on.
    static constexpr float kCountdownSeconds = 3;

    Engine::Ref<Brawnlane::PausePanel> PausePanel;
    /// The HUD's pause button: shown only while a level is in play (between runs that corner
    /// is the main panel's).
    Engine::Ref<Engine::GameObject> PauseButton;

    /// The pause manager of the game scene; null before its creation and after its end.
    static PauseManager* Instance();

    /// True while the level stands still (the panel, or the count after it).
    bool IsPaused() const { return _phase != Phase::Running; }
    bool IsCountingDown() const { return _phase == Phase::Countdown; }
    /// The number the count shows (3, 2, 1), 0 outside the count.
    int GetCountdownNumber() const;
    /// True when a pause now would stop a running level.
    bool CanPause() const;

    /// Pauses a running level (or stops the count); false when there is nothing to pause.
    bool Pause();
    /// From the panel: the count starts, then the level goes on.
    void Resume();
    /// From the panel: the level starts again from the beginning.
    void Restart();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(Engine::TypeBuilder<PauseManager>& t);

private:
    enum class Phase { Running, Paused, Countdown };
    void Run();

    Phase _phase = Phase::Running;
    float _countdownLeft = 0;
    /// The time scale the pause found (given back when the level goes on).
    float _savedTimeScale = 1;
    int _lifecycleId = 0;
};

}  // namespace Brawnlane

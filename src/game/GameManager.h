// GameManager: the owner of the run. At its creation it loads the level table and the saved
// record and listens for the game events; before the first frame it prepares the pools, applies
// the disc skin and loads the saved level. It then keeps the game state, the current level and
// the current runner, loads levels, revives the runner, forwards the level's gold operations
// and rate-limits vibration.
//
// Index
//   [SECTION] Instance and lifecycle
//   [SECTION] Level loading
//   [SECTION] Game events
//   [SECTION] Gold, upgrades, resurgence, vibration
#pragma once

#include <any>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "src/core/CommEnum.h"

namespace Brawnlane {

class LevelController;
class PlayerController;

class GameManager : public Engine::Component {
public:
    /// Debug mode: the first level load waits 0.5 s instead of 5 s; the debug panel and the
    /// frame meter show. Set in the scene; --debug also switches it on at creation.
    bool IsDebug = false;
    /// Read only by the ads facade. Set in the scene.
    bool Debug_NoShowAds = false;
    /// The current runner; null before the first level and once its level is gone.
    Engine::Ref<PlayerController> PlayerCtrl;
    /// The current level; null before the first load and while a load replaces it.
    Engine::Ref<LevelController> CurLevelCtrl;

    // [SECTION] Instance and lifecycle

    /// The game manager of the active scene: the cached one, else the first found in the
    /// scene, else a new one on a new object named "GameManager". Null without a scene.
    static GameManager* Instance();
    /// The game manager of the active scene if there is one; never creates one (for code that
    /// also runs in scenes without the game, such as the runner's animation behaviours).
    static GameManager* Existing();

    EnumGameState GetEnumGameState() const { return _enumGameState; }

    void Awake() override;
    void Start() override;
    void Update() override;

    // [SECTION] Level loading

    /// Loads the level of the saved level number through the loading routine and returns at
    /// once. A load still running is stopped and replaced, and so is a resurgence, so there is
    /// never more than one level.
    void LoadLevelScene();
    /// True while a level load started by LoadLevelScene has not finished.
    bool IsLoadingLevel();
    /// True while a resurgence (its wait and its 3-2-1 count) runs.
    bool IsResurging();
    /// The template to load for saved level `level` out of `count` templates. The first pass
    /// plays them in order; later passes replay 1..count-1 and never the first level again.
    static int GetLevelTemplateIndex(int level, int count);

    // [SECTION] Game events

    /// On GameStart: the run starts (and, on level 1, the start guide shows).
    void StartGame();
    /// On GameFail.
    void GameFail();
    /// On GameWin; the payload is the finish point (a Vector3; anything else means the origin).
    void GameWin(const std::any& finishPoint);
    /// On GameEndPoint: the level's gold is paid and the level number advances.
    void GameEndPoint();

    // [SECTION] Gold, upgrades, resurgence, vibration

    void AddLevelGold(int gold);
    /// A person of the finish sections knocked off: with isAdd the combo grows by num,
    /// otherwise the multiplier does and `step` (1..10) may become the new finish step.
    void AddLevelDashGold(bool isAdd, int num, int step);
    /// The level's final gold; 0 without a level.
    int GetLevelFinalGold() const;
    /// Pays multip times the level's final gold.
    void GetLevelGoldAward(int multip);
    /// The runner on the track reloads its start discs and carry limit.
    void UpdatePlayerLevel();
    /// The current level's number as shown; without a level, the saved level number.
    int GetCurPlayerLevel() const;
    /// Revives a dead runner at the resurgence point behind it, with a 3-2-1 countdown. Does
    /// nothing unless a level and a runner exist and the runner is dead.
    void Resurgence();
    /// Asks the device to vibrate for `time` ms, unless vibration is off or another vibration
    /// began less than max(time, 100) ms ago. A time of 0 or less sends nothing.
    void Vibration(int time);

    static void Reflect(Engine::TypeBuilder<GameManager>& t);

private:
    Engine::Routine LoadingLevelScene(int levelId);
    Engine::Routine IEResurgence();
    void InitPlayer(const Engine::Vector3& initPos);
    void SetEnumGameState(EnumGameState state) { _enumGameState = state; }

    EnumGameState _enumGameState = EnumGameState::NoStart;
    /// True until the first level load has created its runner.
    bool _isLaunch = true;
    /// Seconds left before the next vibration is allowed.
    float _vibrationTime = 0;
    Engine::CoroutineHandle _loading;
    Engine::CoroutineHandle _resurgence;
};

}  // namespace Brawnlane

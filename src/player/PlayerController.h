// PlayerController: the component on the running character. For now it carries what the game
// flow asks of it: its state machine's entry rules, the set-up of body skin and start discs,
// the disc count it carries, death with its delayed failure announcement, the walk target at
// the finish, and the body reduction of the finish dash. Movement, the barbell, magnets,
// ragdoll and animation come with the runner's own work.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "src/core/CommEnum.h"

namespace Brawnlane {

class LevelController;

class PlayerController : public Engine::Component {
public:
    /// Root of the character model; replaced when the body skin changes.
    Engine::Ref<Engine::Transform> BipTrans;
    /// The point over the head where the title and the disc texts appear. Set in the template.
    Engine::Ref<Engine::Transform> HeadPosTrans;

    PlayerState GetPlayerState() const { return _playerState; }
    /// Disc count at the moment of death.
    int GetDeathDiscNum() const { return _deathDiscNum; }

    /// Body skin, state Idle, then the start discs and carry limit.
    void Start() override;

    /// The run starts: state Normal.
    void StartGame();
    /// The state machine's only way in. Outside a playing game only Idle is accepted; asking
    /// for the current state does nothing; once dead, nothing is accepted.
    void UpdatePlayerState(PlayerState playerState);
    void SetLevelCtrl(LevelController* levelCtrl);
    LevelController* GetLevelCtrl() const;

    /// Start discs of the muscle level and the carry limit of the limit level; the barbell is
    /// refilled with the start discs.
    void InitPlayerLevel();
    /// Replaces the body model with the worn body skin's; a skin without a model changes
    /// nothing.
    void InitBodySkin();
    /// Discs now carried (the barbell's count).
    int GetDiscNum() const { return _discNum; }
    /// Whether one more disc fits under the carry limit.
    bool IsEnableAddDis() const { return _discNum < _initLimitValue; }
    /// Brings the disc count to num: missing discs are added while they fit under the limit,
    /// extra ones removed.
    void UpdateDiscNum(int num);
    /// The finish dash takes 0.1 more of the body (at most 1 in all).
    void CutBodyParam();
    float GetBodyParam() const { return _bodyParam; }

    /// Death: state Die, the camera stops following, the discs are dropped, and GameFail is
    /// announced 1 s later. A second call on a dead character is ignored.
    void PlayerDead(bool isOpenRagdoll, EnumFailureReasons failureReasons);
    /// Walks to the finish point: state MoveFinishPoint.
    void MoveFinishPoint(const Engine::Vector3& finishPoint);
    const Engine::Vector3& GetFinishPoint() const { return _finishPoint; }

    static void Reflect(Engine::TypeBuilder<PlayerController>& t);

private:
    void SendGameFail();

    PlayerState _playerState = PlayerState::None;
    int _deathDiscNum = 0;
    int _initMuscleValue = 0;
    int _initLimitValue = 0;
    int _discNum = 0;
    float _bodyParam = 0;
    bool _isDead = false;
    Engine::Ref<LevelController> _levelCtrl;
    Engine::Vector3 _finishPoint{0, 0, 0};
};

}  // namespace Brawnlane

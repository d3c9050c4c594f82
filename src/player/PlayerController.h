// PlayerController: the component on the running character. It owns the runner's state
// machine, runs it forward along the track and sideways under the drag once per physics step,
// tilts it on a single plank where the heavier end of the barbell pulls it over, probes for
// ground below it, and drives the model's animator. It also sets up the body skin and the start
// discs, counts the discs it carries, dies (with a delayed failure announcement) and walks to
// the finish point.
//
// Index
//   [SECTION] Template references
//   [SECTION] Lifecycle and state machine
//   [SECTION] Discs, body skin and levels
//   [SECTION] Death and finish
#pragma once

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "src/core/CommEnum.h"

namespace Brawnlane {

class BarbellController;
class DiscItem;
class FollowCtrl;
class LevelController;
class MagnetFloorItem;

class PlayerController : public Engine::Component {
public:
    // [SECTION] Template references

    Engine::Ref<BarbellController> BarbellCtrl;
    /// The magnet's trigger volume, tagged MagnetRange; inactive except while a magnet runs.
    Engine::Ref<Engine::GameObject> MagnetRangeGO;
    /// Point above the head that floating texts and the title label follow.
    Engine::Ref<Engine::Transform> HeadPosTrans;
    /// Keeps the barbell on the hand-prop bone.
    Engine::Ref<FollowCtrl> BarbellFollowCtrl;
    /// The model's animator; replaced with the body skin.
    Engine::Ref<Engine::Animator> PlayerAnimator;
    /// Root of the character model; replaced with the body skin.
    Engine::Ref<Engine::Transform> BipTrans;
    /// The hand-prop bone the barbell follows ("Bip001/Bip001 Prop1" below BipTrans).
    Engine::Ref<Engine::Transform> NewBarbellPoint;
    /// The upper-spine ragdoll body that takes the knock-back at death.
    Engine::Ref<Engine::Rigidbody> BodyRigid;
    /// Trail on the barbell, shown from the dash's start to the next animation change.
    Engine::Ref<Engine::GameObject> BarbellTrailObj;
    Engine::Ref<Engine::ParticleSystem> DashStartParticle;
    /// Sparks placed at slider contacts.
    std::vector<Engine::Ref<Engine::ParticleSystem>> FrictionParticle;

    // [SECTION] Lifecycle and state machine

    PlayerState GetPlayerState() const { return _playerState; }
    PlayerAnimState GetPlayerAnimState() const { return _playerAnimState; }
    bool IsGround() const { return _isGround; }
    /// Seconds off the ground counted toward the fall death.
    float GetLevelGroundTime() const { return _levelGroundTime; }
    /// Pending sideways drag, reference pixels.
    float GetMoveX() const { return _moveX; }

    /// Caches the body and the skinned mesh and hides the magnet range.
    void Awake() override;
    /// Body skin, state Idle, then the start discs and carry limit.
    void Start() override;
    /// Drag, levelling and the ground probe.
    void Update() override;
    /// Forward motion, steering, bridge balance and the finish walk.
    void FixedUpdate() override;
    /// Slider rails spark where they touch and count as ground for the fall timer; a
    /// knock-wall met in the air above the feet kills.
    void OnCollisionEnter(const Engine::Collision& collision) override;
    void OnCollisionStay(const Engine::Collision& collision) override;
    void OnCollisionExit(const Engine::Collision& collision) override;

    /// The run starts: the level start is reported, then state Normal.
    void StartGame();
    /// The state machine's only way in. Outside a playing game only Idle is accepted; asking
    /// for the current state does nothing; once dead, nothing is accepted.
    void UpdatePlayerState(PlayerState playerState);
    /// Back to Normal if the state is still playerState.
    void ExitSpecialAreaState(PlayerState playerState);
    /// The run animation again, if the state is Normal.
    void AnimBackRun();
    void SetLevelCtrl(LevelController* levelCtrl);
    LevelController* GetLevelCtrl() const;
    /// "<saved level + 1>_<level id>", the level's name in the reports.
    std::string GetLevelName() const;

    // [SECTION] Discs, body skin and levels

    /// Start discs of the muscle level and the carry limit of the limit level; the barbell is
    /// emptied and refilled with the start discs.
    void InitPlayerLevel();
    /// Puts on the worn body skin's model (a skin without a model keeps the present one) and
    /// takes its animator, hand-prop bone and spine body; the barbell follows the new hand.
    void InitBodySkin();
    /// Discs now carried (the barbell's count).
    int GetDiscNum() const;
    int GetMuscleValue() const { return GetDiscNum(); }
    int GetInitLimitValue() const { return _initLimitValue; }
    /// Whether one more disc fits: carried plus magnet-claimed discs below the carry limit.
    bool IsEnableAddDis() const;
    /// A disc the magnet pulls in is reserved; it is taken on arrival whatever the count.
    void AddPlaceholderMuscle(DiscItem* discItem);
    /// A touched disc goes onto the bar (with its sparkle and a batched "+n" over the head)
    /// unless the bar is full and the disc was not reserved; then it stays on the track.
    void AddDisc(DiscItem* discItem);
    /// Brings the disc count to num: missing discs are added while they fit under the limit,
    /// without effects or text; extra ones dropped.
    void UpdateDiscNum(int num);
    /// A broken brick wall: the roll, and discNum discs off the bar.
    void BreakBrickWall(int discNum);
    /// Switches the magnet range on for `time` seconds; a running magnet restarts with it.
    void OpenMagnet(float time);
    float GetMagnetTime() const { return _magnetTime; }
    /// Each physics step in a magnet floor's volume: the nearest floor takes a disc every
    /// AdsorbInterval, two per visit at most.
    void MagnetFloorAdsorb(MagnetFloorItem* magnetFloorItem);
    /// Leaving a magnet floor's volume ends the visit of that floor.
    void MagnetFloorExit(Engine::Transform* magnetFloorTrans);
    /// A crowd member hit in the finish dash.
    void AttackPeople();
    /// The finish dash takes 0.1 more of the body (at most 1 in all).
    void CutBodyParam();
    float GetBodyParam() const { return _bodyParam; }
    /// The body's target shape: discs over the carry limit, less the finish dash's share in
    /// the finish area, where a body worn below 0.099 dances and ends the level.
    void UpdateBodyTargetScale(bool isTerminalArea);
    /// Moves the body toward its target (at once with isConstraint): model scale, the two
    /// blend shapes, the head point's height, and the heads-up display's muscle bar.
    void UpdateSkinScale(bool isConstraint);
    float GetSkinCurScale() const { return _skinCurScale; }
    float GetSkinTargetScale() const { return _skinTargetScale; }

    // [SECTION] Death and finish

    /// Disc count at the moment of death.
    int GetDeathDiscNum() const { return _deathDiscNum; }
    /// Why the runner died; None while it lives.
    EnumFailureReasons GetFailureReason() const { return _failureReason; }
    /// Death: state Die, the animator stops, the camera stops following, the failure is
    /// reported with its reason and GameFail announced 1 s later. A second call is ignored.
    void PlayerDead(bool isOpenRagdoll, EnumFailureReasons failureReasons);
    /// Walks to the finish point: state MoveFinishPoint.
    void MoveFinishPoint(const Engine::Vector3& finishPoint);
    const Engine::Vector3& GetFinishPoint() const { return _finishPoint; }
    /// At the finish point: Idle, and the level's completion 1 s later.
    void GameFinish();
    /// A barrier wall run into.
    void CrashBarrierWall();
    /// Collects the model's ragdoll bones: bodies kept kinematic, colliders off, until death.
    void InitRagdoll();
    /// The bones fall freely and the upper spine is knocked back toward -z.
    void EnableRagdoll();
    /// Whether the run has ended for this runner (death, or the level's end announced).
    bool HasRunEnded() const { return _runEnded; }

    static void Reflect(Engine::TypeBuilder<PlayerController>& t);

    /// Sets the animation (nothing if it is the present one): the dash trail hides and, on
    /// the ground, the barbell settles onto the hand again. The states play theirs; the roll
    /// through a broken brick wall is played from outside them.
    void PlayAnim(PlayerAnimState playerAnimState);

private:
    void EnterState(PlayerState playerState);
    void UpdateDrag();
    void UpdateLevelling();
    void UpdateGroundProbe();
    void BalanceOnBridge(const Engine::Quaternion& rotation, float dt);
    void FollowHand();
    void SliderContact(const Engine::Collision& collision);
    void StepPickupsAndMagnet(float dt);
    void SendGameFail();
    void SendGameFinishMessage();
    /// The animator, or null with one warning for the runner's life.
    Engine::Animator* Anim();

    PlayerState _playerState = PlayerState::None;
    int _deathDiscNum = 0;
    EnumFailureReasons _failureReason = EnumFailureReasons::None;
    int _initMuscleValue = 0;
    int _initLimitValue = 0;
    float _bodyParam = 0;
    Engine::Ref<Engine::Transform> _transform;
    Engine::Ref<Engine::Rigidbody> _rigidbody;
    Engine::Ref<Engine::SkinnedMeshRenderer> _skinnedMesh;
    Engine::Ref<LevelController> _levelCtrl;
    PlayerAnimState _playerAnimState = PlayerAnimState::Idle;
    bool _isGround = true;
    float _levelGroundTime = 0;
    float _moveX = 0;
    Engine::Vector3 _finishPoint{0, 0, 0};
    bool _isDead = false;
    /// Set by the one GameEndPoint or the death; nothing ends this run a second time.
    bool _runEnded = false;
    float _skinCurScale = 0;
    float _skinTargetScale = 0;
    std::vector<Engine::Ref<DiscItem>> _placeholderDiscItems;
    float _addDiscTextTime = 0;
    int _addDiscNum = 0;
    float _magnetTime = 0;
    float _adsorbTime = 0;
    Engine::Ref<Engine::Transform> _magnetFloorTrans;
    int _adsorbNum = 0;
    std::vector<Engine::Ref<Engine::Rigidbody>> _ragdollRigidbodys;
    std::vector<Engine::Ref<Engine::Collider>> _ragdollColliders;
    bool _warnedNoAnimator = false;
    /// Which spark effect serves which slider contact (at most one per FrictionParticle).
    struct FrictionTarget {
        Engine::Ref<Engine::GameObject> Slider;
        Engine::Ref<Engine::ParticleSystem> Sparks;
    };
    std::vector<FrictionTarget> _frictionTargetDic;
};

}  // namespace Brawnlane

/*
 * Moves the runner down the track, keeps the body's size in step with the discs carried and ends
 * the run in a finish or a death. UpdatePlayerState is the gate for state changes, and EnterState
 * starts a state's animation and effects. Update reads the drag and the ground, while FixedUpdate
 * spends that drag on side steps or, on the plank, on tilt. Disc changes go through the barbell
 * and then UpdateBodyTargetScale, which sets the size UpdateSkinScale eases toward. PlayerDead and
 * SendGameFinishMessage share _runEnded, so a run has one ending.
 */
#include "src/player/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tweens.h"
#include "src/core/EventUtil.h"
#include "src/core/GameLayer.h"
#include "src/core/GameTag.h"
#include "src/core/ResManager.h"
#include "src/data/DataManager.h"
#include "src/feedback/CameraManager.h"
#include "src/game/GameManager.h"
#include "src/game/LevelController.h"
#include "src/player/BarbellController.h"
#include "src/player/DiscItem.h"
#include "src/player/FollowCtrl.h"
#include "src/services/AnalyticsManager.h"
#include "src/track/MagnetFloorItem.h"
#include "src/ui/SpawnerPanel.h"
#include "src/ui/UITipsManager.h"

namespace Brawnlane {

using namespace Engine;

namespace {

const int kAnimState = Animator::StringToHash("AnimState");
const int kAnimTrigger = Animator::StringToHash("Trigger");

constexpr const char* kPropBonePath = "Bip001/Bip001 Prop1";
constexpr const char* kSpineBonePath = "Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 Spine1";

/// The probe looks 1 unit down from 0.3 above the feet.
constexpr float kProbeLift = 0.3f;
// With the lift taken off, ground down to 0.7 below the feet still counts as standing.
constexpr float kProbeLength = 1.0f;
constexpr float kNoGroundDeathSeconds = 3.0f;
// Arrival is a sphere around the finish point. Steps of up to 0.4 cannot hop over it; a longer one
// could swing back and forth across the point without arriving.
constexpr float kFinishReach = 0.2f;

// Falls back to the built-in defaults while no configuration is loaded. The fallback is static, so
// the returned reference outlives the call in either case.
const PlayerCtrlData& Tuning() {
    static const PlayerCtrlData defaults;
    const PlayerCtrlData* data = DataManager::GetPlayerCtrlData();
    return data ? *data : defaults;
}

/// The roll angle read as 0..360.
float Roll(const Quaternion& rotation) {
    return Math::ToEuler(rotation).z;
}

// The plank is left out because BalanceOnBridge spends the same drag on tilt there.
bool RunsSteering(PlayerState s) {
    return s == PlayerState::Normal || s == PlayerState::Slider || s == PlayerState::Dash ||
           s == PlayerState::DashEnd;
}

// MoveFinishPoint is listed although FixedUpdate still walks the runner in it: without the ground
// probe, the finish walk cannot end in a fall death.
bool StopsFrameWork(PlayerState s) {
    return s == PlayerState::Idle || s == PlayerState::Die || s == PlayerState::MoveFinishPoint ||
           s == PlayerState::Dance || s == PlayerState::None;
}

}  // namespace

void PlayerController::Reflect(TypeBuilder<PlayerController>& t) {
    t.Field("BarbellCtrl", &PlayerController::BarbellCtrl)
        .Field("MagnetRangeGO", &PlayerController::MagnetRangeGO)
        .Field("HeadPosTrans", &PlayerController::HeadPosTrans)
        .Field("BarbellFollowCtrl", &PlayerController::BarbellFollowCtrl)
        .Field("PlayerAnimator", &PlayerController::PlayerAnimator)
        .Field("BipTrans", &PlayerController::BipTrans)
        .Field("NewBarbellPoint", &PlayerController::NewBarbellPoint)
        .Field("BodyRigid", &PlayerController::BodyRigid)
        .Field("BarbellTrailObj", &PlayerController::BarbellTrailObj)
        .Field("DashStartParticle", &PlayerController::DashStartParticle)
        .Field("FrictionParticle", &PlayerController::FrictionParticle);
}

// [SECTION] Lifecycle and state machine

void PlayerController::Awake() {
    _transform = &GetTransform();
    _rigidbody = GetComponent<Rigidbody>();
    _skinnedMesh = GetComponentInChildren<SkinnedMeshRenderer>(true);
    if (GameObject* magnet = MagnetRangeGO.Get()) magnet->SetActive(false);
    _isGround = true;
    _frictionTargetDic.clear();
    _frictionTargetDic.reserve(FrictionParticle.size());
}

void PlayerController::Start() {
    InitBodySkin();
    // InitBodySkin has already collected the ragdoll if it put in a skin model; this covers a
    // runner that keeps its own model.
    if (_ragdollRigidbodys.empty()) InitRagdoll();
    UpdatePlayerState(PlayerState::Idle);
    InitPlayerLevel();
}

// The game must already be Playing when this is called: UpdatePlayerState refuses Normal
// otherwise, and the runner stays put although the start was reported.
void PlayerController::StartGame() {
    if (_levelCtrl)
        AnalyticsManager::StatLevelEvent(AnalyticsManager::EnumAnalyticsLevelState::Start,
                                         GetLevelName(), "");
    else
        Log::Warning("{}: the run starts without a level; no start report", Describe());
    UpdatePlayerState(PlayerState::Normal);
}

// Joins the record's level, counted from 1, to the level's id: Level 4 with LevelId 12 gives
// "5_12". With neither a record nor a level it gives "1_0".
std::string PlayerController::GetLevelName() const {
    const PlayerDataEntity* record = DataManager::GetPlayerData();
    const int level = record ? record->Level : 0;
    const int id = _levelCtrl ? _levelCtrl->LevelId : 0;
    return std::to_string(level + 1) + "_" + std::to_string(id);
}

// Idle is accepted whatever the game state; any other state needs the game Playing. Asking for the
// present state does nothing, so entry effects do not run twice. The clean-up of the state being
// left comes before the new one is entered.
void PlayerController::UpdatePlayerState(PlayerState playerState) {
    const GameManager* gm = GameManager::Existing();
    const bool playing = gm && gm->GetEnumGameState() == EnumGameState::Playing;
    if (playerState != PlayerState::Idle && !playing) return;
    if (playerState == _playerState) return;
    if (_playerState == PlayerState::SinglePlankBridge)
        if (UITipsManager* tips = UITipsManager::Instance())
            tips->ShowSinglePlankBridgeGuide(false);
    // Death is final: no later request, not even Idle, leaves it.
    if (_playerState == PlayerState::Die) return;
    if (_playerState == PlayerState::Dash)
        if (CameraManager* camera = CameraManager::Instance())
            camera->ChangeCameraBGState(CameraBGState::Normal);
    _playerState = playerState;
    EnterState(playerState);
}

void PlayerController::EnterState(PlayerState playerState) {
    BarbellController* barbell = BarbellCtrl.Get();
    switch (playerState) {
        case PlayerState::Idle:
            PlayAnim(PlayerAnimState::Idle);
            break;
        case PlayerState::Normal:
            // Undoes the call with true made on entering Slider.
            if (barbell) barbell->OpenOrCloseCollider(false);
            PlayAnim(_isGround ? PlayerAnimState::Run : PlayerAnimState::NoGround);
            // Cuts made by CutBodyParam count only until the next entry into Normal.
            _bodyParam = 0;
            break;
        case PlayerState::Slider:
            PlayAnim(PlayerAnimState::Slider);
            if (barbell) barbell->OpenOrCloseCollider(true);
            break;
        case PlayerState::SinglePlankBridge:
            PlayAnim(PlayerAnimState::SinglePlankBridge);
            if (UITipsManager* tips = UITipsManager::Instance())
                tips->ShowSinglePlankBridgeGuide(true);
            break;
        case PlayerState::Dash:
            if (Animator* anim = Anim()) anim->SetTrigger(kAnimTrigger);
            PlayAnim(PlayerAnimState::Dash);
            // Has to follow PlayAnim, which switches the trail off whenever the animation changes.
            if (GameObject* trail = BarbellTrailObj.Get()) trail->SetActive(true);
            if (ParticleSystem* burst = DashStartParticle.Get())
                for (ParticleSystem* p : burst->GetComponentsInChildren<ParticleSystem>())
                    p->Play();
            break;
        case PlayerState::DashEnd:
            if (Animator* anim = Anim()) anim->SetTrigger(kAnimTrigger);
            PlayAnim(PlayerAnimState::DashEnd);
            break;
        case PlayerState::MoveFinishPoint:
            if (Animator* anim = Anim()) anim->SetSpeed(0.6f);
            break;
        case PlayerState::Dance:
            PlayAnim(PlayerAnimState::Dance);
            if (barbell) barbell->GetGameObject().SetActive(false);
            break;
        case PlayerState::Die:
        case PlayerState::None:
            break;
    }
}

// Leaving an area matters only if its state still holds. A runner who has since died or gone into
// a dash is not thrown back to Normal.
void PlayerController::ExitSpecialAreaState(PlayerState playerState) {
    if (_playerState == playerState) UpdatePlayerState(PlayerState::Normal);
}

// Ends an animation laid over Normal, such as the roll of BreakBrickWall. In other states the
// state's own animation stays.
void PlayerController::AnimBackRun() {
    if (_playerState == PlayerState::Normal) PlayAnim(PlayerAnimState::Run);
}

void PlayerController::SetLevelCtrl(LevelController* levelCtrl) {
    _levelCtrl = levelCtrl;
}

LevelController* PlayerController::GetLevelCtrl() const {
    return _levelCtrl.Get();
}

// Warns once per runner, since this is asked at many animation changes.
Animator* PlayerController::Anim() {
    if (Animator* anim = PlayerAnimator.Get()) return anim;
    if (!_warnedNoAnimator) {
        _warnedNoAnimator = true;
        Log::Warning("{}: no animator; the runner's animations do nothing", Describe());
    }
    return nullptr;
}

void PlayerController::PlayAnim(PlayerAnimState playerAnimState) {
    if (playerAnimState == _playerAnimState) return;
    if (GameObject* trail = BarbellTrailObj.Get()) trail->SetActive(false);
    // On the ground, a new animation restarts the follower's settle time, so the bar does not turn
    // with the clip's first frames. In the air the follower is left as it is.
    if (_isGround) FollowHand();
    _playerAnimState = playerAnimState;
    if (Animator* anim = Anim()) anim->SetInteger(kAnimState, int(playerAnimState));
}

void PlayerController::FollowHand() {
    if (FollowCtrl* follow = BarbellFollowCtrl.Get())
        follow->SetTarget(NewBarbellPoint.Get(), false);
}

// Drag, levelling and body size go on in every state, so the size can still ease while the runner
// dances. Only the ground probe depends on the state.
void PlayerController::Update() {
    UpdateDrag();
    UpdateLevelling();
    UpdateSkinScale(false);
    if (StopsFrameWork(_playerState)) return;
    UpdateGroundProbe();
}

void PlayerController::UpdateDrag() {
    // Game time stands still (a pause, a video): touches on the panels over it steer nothing,
    // and nothing held from before carries into the run going on.
    if (Time::GetTimeScale() == 0) {
        _moveX = 0;
        return;
    }
    const float dx = Input::GetSteerDrag();
    // Three cases: a live drag replaces the stored value, a tiny remainder is cut to 0, and
    // anything else decays. At 0.02 s a frame, a released 2 goes to 1 and then to 0 by the decay
    // alone, besides what FixedUpdate spends.
    if (std::abs(dx) > 0.01f)
        _moveX = dx;
    else if (std::abs(_moveX) < 0.05f)
        _moveX = 0;
    else  // toward zero at 50 per second, never past it (that would steer back and forth)
        _moveX = _moveX > 0 ? std::max(_moveX - Time::DeltaTime() * 50.0f, 0.0f)
                            : std::min(_moveX + Time::DeltaTime() * 50.0f, 0.0f);
}

void PlayerController::UpdateLevelling() {
    // On the plank the tilt is the game itself; levelling would fight BalanceOnBridge.
    if (_playerState == PlayerState::SinglePlankBridge) return;
    Transform& t = GetTransform();
    const Quaternion rotation = t.GetRotation();
    if (std::abs(Roll(rotation)) <= 0.1f) return;
    // At 0.02 s this covers a tenth of the way. The cap matters on a long frame, because glm::lerp
    // asserts on a factor above 1.
    const float f = std::min(Time::DeltaTime() * 5.0f, 1.0f);
    // The goal is the identity, so heading and pitch are drawn straight along with the roll. The
    // blend of two unit quaternions is shorter than 1, hence the normalize.
    t.SetRotation(glm::normalize(glm::lerp(rotation, Quaternion(1, 0, 0, 0), f)));
}

void PlayerController::UpdateGroundProbe() {
    const Transform& t = GetTransform();
    const Vector3 up = t.GetUp();
    RaycastHit hit;
    if (Physics::Raycast(t.GetPosition() + up * kProbeLift, -up, kProbeLength,
                         ProjectSettings::kDefaultRaycastLayers, hit)) {
        // Every sight of ground restarts the fall count, whatever the state.
        _levelGroundTime = 0;
        // Landing is registered only in Normal. A runner who finds ground again in another state
        // keeps _isGround false until Normal returns and a probe hits.
        if (!_isGround && _playerState == PlayerState::Normal) {
            _isGround = true;
            if (BarbellController* barbell = BarbellCtrl.Get()) barbell->OpenOrCloseCollider(false);
            if (_playerAnimState == PlayerAnimState::NoGround) {
                PlayAnim(PlayerAnimState::Run);
                FollowHand();
            }
        }
        return;
    }
    if (_isGround) {
        _isGround = false;
        // Off the ground in another state, only the flag changes. EnterState reads it on the way
        // back to Normal and then picks NoGround instead of Run.
        if (_playerState != PlayerState::Normal) return;
        _levelGroundTime = 0;
        PlayAnim(PlayerAnimState::NoGround);
    }
    if (_playerState != PlayerState::Normal) return;
    // Adds up time without ground across frames; a single probe hit or slider contact puts it back
    // to 0.
    _levelGroundTime += Time::DeltaTime();
    if (_levelGroundTime >= kNoGroundDeathSeconds) PlayerDead(true, EnumFailureReasons::NoGround);
}

// Builds one motion vector for the step and hands it to the body at the end. In the states that
// return early, the pickup, magnet and magnet-floor clocks stand still too, since
// StepPickupsAndMagnet is called from here.
void PlayerController::FixedUpdate() {
    const PlayerState s = _playerState;
    if (s == PlayerState::Idle || s == PlayerState::Die || s == PlayerState::Dance ||
        s == PlayerState::None)
        return;
    Rigidbody* body = _rigidbody.Get();
    if (!body) return;
    const PlayerCtrlData& tuning = Tuning();
    const float dt = Time::DeltaTime();
    const Vector3 position = body->GetPosition();
    const Quaternion rotation = body->GetRotation();

    float speed = tuning.SpeedV;
    if (s == PlayerState::SinglePlankBridge || s == PlayerState::MoveFinishPoint)
        speed *= tuning.SimgleBridgeSpeedScale;
    if (s == PlayerState::Dash) speed *= tuning.DashSpeedScale;
    Vector3 motion = rotation * Vector3(0, 0, 1) * speed * dt;

    if (RunsSteering(s) && _moveX != 0) {
        // Takes a slice of the stored drag and removes it from the store. A drag of 2 at a 0.02 s
        // step gives 0.04 and leaves 1.96; the cap keeps a long step from taking more than there
        // is. The slice is spent even if the band below refuses the step.
        const float share = _moveX * std::min(dt, 1.0f);
        _moveX -= share;
        const float step = share * tuning.SpeedH;
        const Vector3 right = rotation * Vector3(1, 0, 0);
        const float x = position.x + step * right.x;
        // A step back toward the centre is always taken, also from beyond the band.
        if (std::abs(x) < tuning.MoveXLimit || std::abs(x) < std::abs(position.x))
            motion += step * right;
    }
    if (s == PlayerState::SinglePlankBridge) BalanceOnBridge(rotation, dt);
    // Heading for the finish replaces the forward motion. On arrival, GameFinish sets Idle, so
    // later steps return at the top and it is not called again; this last step still applies the
    // forward motion worked out above.
    if (s == PlayerState::MoveFinishPoint) {
        const Vector3 toFinish = _finishPoint - position;
        if (glm::length(toFinish) > kFinishReach)
            motion = glm::normalize(toFinish) * speed * dt;
        else
            GameFinish();
    }
    body->MovePosition(position + motion);
    StepPickupsAndMagnet(dt);
}

void PlayerController::StepPickupsAndMagnet(float dt) {
    // Pickups close together show as one number. The first starts a 0.1 s window in AddDisc, later
    // ones only raise the count, and the sum is shown when the window runs out. The count is
    // cleared even if there is nowhere to show it, or it would leak into the next sum.
    if (_addDiscTextTime > 0) {
        _addDiscTextTime -= dt;
        if (_addDiscTextTime <= 0) {
            Transform* head = HeadPosTrans.Get();
            SpawnerPanel* panel = SpawnerPanel::Instance();
            if (head && panel)
                panel->AddDiscItem(*head, float(_addDiscNum));
            else if (!head)
                Log::Warning("{}: no head point; the +{} is not shown", Describe(), _addDiscNum);
            _addDiscNum = 0;
        }
    }
    if (GameObject* magnet = MagnetRangeGO.Get(); magnet && magnet->IsActiveSelf()) {
        // A range with no positive time left (a zero, negative or broken time) goes off too.
        if (_magnetTime > 0) _magnetTime -= dt;
        if (!(_magnetTime > 0)) {
            _magnetTime = 0;
            magnet->SetActive(false);
        }
    }
    // Runs only while a floor is chosen, so time between floors does not count toward the
    // interval.
    if (_magnetFloorTrans) _adsorbTime += dt;
}

// Works out a turn rate from the drag and the barbell's difference, then tilts the runner about
// its own forward axis. The angle is negated, so a positive turn lowers the roll.
void PlayerController::BalanceOnBridge(const Quaternion& rotation, float dt) {
    const PlayerCtrlData& tuning = Tuning();
    const int diff = BarbellCtrl ? BarbellCtrl->GetDiffValue() : 0;
    float turn = 0;
    if (_moveX != 0) {
        const float share = _moveX * std::min(dt, 1.0f);
        _moveX -= share;
        turn = share * tuning.OperRotateSpeed;
    }
    // An even bar is steady only near upright. Beyond 5 degrees the lean feeds itself: a roll of
    // 350 is read as -10, turn grows, and the negated angle takes the roll further below zero. The
    // player has to steer against it.
    if (diff == 0) {
        float roll = Roll(rotation);
        if (roll > 180) roll -= 360;
        if (roll > 5) turn -= tuning.DiscRotateSpeed;
        if (roll < -5) turn += tuning.DiscRotateSpeed;
    } else {
        turn += tuning.DiscRotateSpeed * float(diff);
    }
    const Quaternion tilted =
        glm::normalize(rotation * Math::AngleAxis(-(turn * dt), Vector3(0, 0, 1)));
    // Written to the transform: the body follows it at this step, and the frame's levelling
    // (off on the plank) reads the same pose.
    GetTransform().SetRotation(tilted);
    const float z = Roll(tilted);
    // Roll runs 0..360, so both sides are tested. With a RotateDie of 40, a roll of 50 falls (50
    // and 310 both exceed 40), while 330 holds, being only 30 from upright.
    if (z > tuning.RotateDie && 360 - z > tuning.RotateDie) {
        // The template froze every rotation; the fall frees the roll.
        if (Rigidbody* body = _rigidbody.Get())
            body->SetConstraints(RigidbodyConstraints::FreezeRotationX |
                                 RigidbodyConstraints::FreezeRotationY);
        PlayerDead(true, EnumFailureReasons::SinglePlankBridge);
    }
}

// Splits contacts by layer: knock walls can kill, everything else goes on to SliderContact, which
// ignores objects without the slider tag.
void PlayerController::OnCollisionEnter(const Collision& collision) {
    const GameObject& other = collision.GetGameObject();
    if (other.GetLayer() != GameLayer::KnockWall) {
        SliderContact(collision);
        return;
    }
    // A wall met in the air above the feet knocks the runner over.
    if (_isGround || collision.GetContactCount() == 0) return;
    if (collision.GetContacts().front().Point.y > GetTransform().GetPosition().y + 0.2f)
        PlayerDead(true, EnumFailureReasons::KnockWall);
}

void PlayerController::OnCollisionStay(const Collision& collision) {
    SliderContact(collision);
}

void PlayerController::OnCollisionExit(const Collision& collision) {
    const GameObject& other = collision.GetGameObject();
    if (!other.CompareTag(GameTag::Slider)) return;
    // Leaving the rail starts the fall count afresh, so the runner has the full time to find
    // ground.
    _levelGroundTime = 0;
    std::erase_if(_frictionTargetDic,
                  [&](const FrictionTarget& f) { return f.Slider.Get() == &other; });
}

// Runs on the first touch and on each further contact report, so the sparks travel with the
// contact point. Each report also holds the fall count at 0.
void PlayerController::SliderContact(const Collision& collision) {
    const GameObject& other = collision.GetGameObject();
    if (!other.CompareTag(GameTag::Slider)) return;
    _levelGroundTime = 0;
    ParticleSystem* sparks = nullptr;
    for (const FrictionTarget& f : _frictionTargetDic)
        if (f.Slider.Get() == &other) sparks = f.Sparks.Get();
    // A slider not yet paired gets an effect only while there are fewer pairs than effects; beyond
    // that it is ridden without sparks.
    if (!sparks && _frictionTargetDic.size() < FrictionParticle.size()) {
        sparks = FrictionParticle[_frictionTargetDic.size()].Get();
        _frictionTargetDic.push_back({const_cast<GameObject*>(&other), sparks});
    }
    if (!sparks || collision.GetContactCount() == 0) return;
    sparks->GetTransform().SetPosition(collision.GetContacts().front().Point);
    if (!sparks->IsPlaying()) sparks->Play();
}

// [SECTION] Discs, body skin and levels

void PlayerController::InitPlayerLevel() {
    const DataManager* data = DataManager::Instance();
    if (!data) return;
    _initMuscleValue = data->GetPlayerMuscleValue();
    _initLimitValue = data->GetPlayerMuscleLimit();
    // The start discs are loaded without the limit test.
    if (BarbellController* barbell = BarbellCtrl.Get()) {
        barbell->RemoveAllDiscItem(true);
        barbell->Init(_initMuscleValue);
    }
    // Comes after the loading, because the target size is worked out from the discs then on the
    // bar.
    UpdateBodyTargetScale(false);
}

// Swaps in the chosen body model, if there is one, and then looks up the animator, hand bone,
// spine and mesh on whichever model is present. Without a template the existing model stays and
// only the lookups and the follower are renewed.
void PlayerController::InitBodySkin() {
    const DataManager* data = DataManager::Instance();
    const TemplateRef body = data ? data->GetBodySkinPfb() : nullptr;
    FollowCtrl* follow = BarbellFollowCtrl.Get();
    if (body) {
        // The follower lets go first, as the bone it follows may belong to the model about to be
        // destroyed.
        if (follow) follow->SetTarget(nullptr, false);
        Vector3 localPosition{0, 0, 0};
        Quaternion localRotation{1, 0, 0, 0};
        if (Transform* old = BipTrans.Get()) {
            localPosition = old->GetLocalPosition();
            localRotation = old->GetLocalRotation();
            // Destroyed at once, after its local pose has been read for the new model, so two
            // bodies never stand under the runner together.
            GetScene().DestroyImmediate(&old->GetGameObject());
        }
        BipTrans = nullptr;
        if (GameObject* model = Instantiate(body, &GetTransform(), false)) {
            model->GetTransform().SetLocalPositionAndRotation(localPosition, localRotation);
            BipTrans = &model->GetTransform();
        }
    }
    if (Transform* model = BipTrans.Get()) {
        PlayerAnimator = model->GetGameObject().GetComponent<Animator>();
        NewBarbellPoint = model->Find(kPropBonePath);
        const Transform* spine = model->Find(kSpineBonePath);
        BodyRigid = spine ? spine->GetGameObject().GetComponent<Rigidbody>() : nullptr;
        _skinnedMesh = model->GetGameObject().GetComponentInChildren<SkinnedMeshRenderer>(true);
        // A fresh animator starts in its default state; give it the present one.
        if (Animator* anim = PlayerAnimator.Get())
            anim->SetInteger(kAnimState, int(_playerAnimState));
    }
    // A new model brings new bodies and colliders; the lists must not go on holding those of the
    // old one.
    if (body) InitRagdoll();
    if (follow) follow->SetTarget(NewBarbellPoint.Get(), false);
    // Forced, because a fresh mesh has neither scale nor blend weights yet, and an unforced call
    // returns early when the size is already near its target.
    UpdateSkinScale(true);
}

int PlayerController::GetDiscNum() const {
    const BarbellController* barbell = BarbellCtrl.Get();
    return barbell ? barbell->GetDiscNum() : 0;
}

// Brings the bar to num discs, as far as the carry limit lets it. Unlike AddDisc, it raises no +N
// text.
void PlayerController::UpdateDiscNum(int num) {
    BarbellController* barbell = BarbellCtrl.Get();
    if (!barbell) return;
    // Read once, so the loop bound does not shrink as discs arrive. With 3 discs, num 10 and a
    // limit of 8 and none reserved, five passes add a disc and two are skipped.
    const int current = GetDiscNum();
    if (current < num) {
        Log::Info("添加杠铃片{}", num - current);
        for (int i = 0; i < num - current; ++i) {
            if (!IsEnableAddDis()) continue;
            GameObject* go = ResManager::GetItemGO(EnumItemType::Disc);
            if (DiscItem* disc = go ? go->GetComponent<DiscItem>() : nullptr) {
                Log::Info("添加杠铃片");
                barbell->AddDisc(disc, false);
            }
        }
    } else if (num < current) {
        // A negative num counts as 0: with 5 discs and num -2, five are removed, not seven.
        barbell->RemoveDiscItem(current - std::max(num, 0));
    }
    UpdateBodyTargetScale(false);
}

// Discs still flying in count as carried. With a limit of 10, 8 on the bar and 2 reserved, there
// is no room, so the magnet cannot claim more than will fit. Reservations whose disc no longer
// exists are not counted.
bool PlayerController::IsEnableAddDis() const {
    std::size_t reserved = 0;
    for (const Ref<DiscItem>& d : _placeholderDiscItems)
        if (d) ++reserved;
    return GetDiscNum() + int(reserved) < _initLimitValue;
}

// Reserves a place without testing the limit, so ask IsEnableAddDis beforehand. A disc entered
// twice would take up two places.
void PlayerController::AddPlaceholderMuscle(DiscItem* discItem) {
    if (discItem) _placeholderDiscItems.emplace_back(discItem);
}

void PlayerController::AddDisc(DiscItem* discItem) {
    BarbellController* barbell = BarbellCtrl.Get();
    if (!discItem || !barbell || _isDead) return;
    auto reserved = std::find_if(_placeholderDiscItems.begin(), _placeholderDiscItems.end(),
                                 [&](const Ref<DiscItem>& d) { return d.Get() == discItem; });
    const bool isReserved = reserved != _placeholderDiscItems.end();
    // A reserved disc skips the limit test, since its place is already counted; testing it again
    // could refuse a disc because of its own reservation.
    if (!isReserved && !IsEnableAddDis()) return;
    // Dropped before the disc joins the bar, or it would count twice, once as reserved and once as
    // carried.
    if (isReserved) _placeholderDiscItems.erase(reserved);
    barbell->AddDisc(discItem, true);
    UpdateBodyTargetScale(false);
    // Only the first pickup starts the window; later ones do not extend it, so a steady stream
    // still shows its number.
    if (_addDiscTextTime <= 0) _addDiscTextTime = 0.1f;
    ++_addDiscNum;
}

// The roll plays over the current state without changing it, so movement and steering go on as
// before.
void PlayerController::BreakBrickWall(int discNum) {
    PlayAnim(PlayerAnimState::Roll);
    if (BarbellController* barbell = BarbellCtrl.Get()) barbell->RemoveDiscItem(discNum);
    UpdateBodyTargetScale(false);
}

void PlayerController::OpenMagnet(float time) {
    if (GameObject* magnet = MagnetRangeGO.Get()) magnet->SetActive(true);
    // Replaces the time left rather than adding to it: a 5 s magnet taken with 3 s to go lasts 5
    // s, not 8.
    _magnetTime = time;
}

void PlayerController::MagnetFloorAdsorb(MagnetFloorItem* magnetFloorItem) {
    if (!magnetFloorItem) return;
    Transform* t = &magnetFloorItem->GetTransform();
    const Vector3 here = GetTransform().GetPosition();
    Transform* current = _magnetFloorTrans.Get();
    // Takes the first floor met and gives it up only for a nearer one, starting the pull count
    // again. The interval clock is kept through the change, so moving between floors does not
    // delay the next pull.
    if (!current || (t != current && glm::distance(t->GetPosition(), here) <
                                         glm::distance(current->GetPosition(), here))) {
        _magnetFloorTrans = t;
        _adsorbNum = 0;
    }
    // Called again and again over a floor, this lets one pull through per interval.
    if (_adsorbTime < Tuning().AdsorbInterval) return;
    _adsorbTime = 0;
    ++_adsorbNum;
    if (BarbellController* barbell = BarbellCtrl.Get())
        barbell->MagnetFloorAdsorb(_magnetFloorTrans.Get());
    magnetFloorItem->SetAdsorbNum(_adsorbNum);
    UpdateBodyTargetScale(false);
    // After the second pull the floor is let go. A further call has to choose a floor anew, with
    // its count back at 0.
    if (_adsorbNum > 1) _magnetFloorTrans = nullptr;
}

// Only leaving the chosen floor counts; one that lost out to a nearer floor may be left without
// disturbing the pull. The clock is cleared so that the next floor waits a full interval.
void PlayerController::MagnetFloorExit(Transform* magnetFloorTrans) {
    if (!magnetFloorTrans || _magnetFloorTrans.Get() != magnetFloorTrans) return;
    _adsorbTime = 0;
    _magnetFloorTrans = nullptr;
}

void PlayerController::AttackPeople() {
    if (Animator* anim = Anim()) anim->SetTrigger(Animator::StringToHash("Attack"));
}

// Each cut takes a tenth off the body's share, up to the whole of it.
void PlayerController::CutBodyParam() {
    _bodyParam = std::clamp(_bodyParam + 0.1f, 0.0f, 1.0f);
    UpdateBodyTargetScale(true);
}

void PlayerController::UpdateBodyTargetScale(bool isTerminalArea) {
    const int discs = GetDiscNum();
    // A carry limit below 1 would make the share infinite: any disc then fills the body.
    _skinTargetScale =
        _initLimitValue >= 1 ? float(discs) / float(_initLimitValue) : (discs > 0 ? 1.0f : 0.0f);
    // Outside the end area only the target changes, and Update eases the body toward it.
    if (!isTerminalArea) return;
    _skinTargetScale -= _bodyParam;
    // Just under one cut, to leave room for rounding. With 6 of 10 discs the share is 0.6: five
    // cuts leave about 0.1 and the run goes on, the sixth brings it to about 0 and ends it.
    if (_skinTargetScale < 0.099f) {
        _skinTargetScale = 0;
        if (!_runEnded) {
            // Asked for ahead of the end message, as UpdatePlayerState refuses Dance once the game
            // is no longer Playing.
            UpdatePlayerState(PlayerState::Dance);
            SendGameFinishMessage();
        }
    }
    UpdateSkinScale(false);
}

void PlayerController::UpdateSkinScale(bool isConstraint) {
    // Written as a negation so that NaN leaves here too; once in _skinCurScale it would never ease
    // out again.
    if (!(_skinTargetScale >= 0)) return;
    // Close enough counts as done, which also stops the title message from being sent every frame.
    if (std::abs(_skinCurScale - _skinTargetScale) <= 0.01f && !isConstraint) return;
    // Covers a share of the remaining gap, about 6% at 0.02 s. The cap keeps a long frame from
    // overshooting.
    _skinCurScale += (_skinTargetScale - _skinCurScale) * std::min(Time::DeltaTime() * 3.0f, 1.0f);
    // An empty bar gives a scale of 0.8, a full one 1.3.
    const float s = 0.8f + _skinCurScale * 0.5f;
    if (Transform* model = BipTrans.Get()) model->SetLocalScale({s, s, s});
    if (SkinnedMeshRenderer* mesh = _skinnedMesh.Get()) {
        // The two shapes take turns around a quarter load. At 0 w is -50, so shape 1 gets 100; at
        // 0.25 both are 0; at 0.75 w is 100 and goes to shape 0.
        const float w = _skinCurScale * 200 - 50;
        const int shapes = mesh->GetBlendShapeCount();
        if (shapes >= 2) {
            mesh->SetBlendShapeWeight(0, w > 0 ? w : 0);
            mesh->SetBlendShapeWeight(1, w > 0 ? 0 : -2 * w);
        }
    }
    if (Transform* head = HeadPosTrans.Get()) {
        Vector3 p = head->GetLocalPosition();
        p.y = 1.6f + _skinCurScale * 0.8f;
        head->SetLocalPosition(p);
    }
    // Listeners get the target, not the eased value, so the title is ahead of the body while it
    // still grows or shrinks.
    EventUtil::SendMessage(EventUIEnum::UpdateTitleState, _skinTargetScale);
}

// [SECTION] Death and finish

void PlayerController::PlayerDead(bool isOpenRagdoll, EnumFailureReasons failureReasons) {
    if (_isDead) return;
    // Once the game is over (the finish walk, the end of the level) a knock changes nothing:
    // a failure now would show both panels and leave a revive with no dead runner.
    const GameManager* gm = GameManager::Existing();
    if (_runEnded || !gm || gm->GetEnumGameState() != EnumGameState::Playing) {
        Log::Info("{}: a death ({}) after the game has stopped playing is ignored", Describe(),
                  int(failureReasons));
        return;
    }
    // From here on AddDisc refuses discs, so one that arrives late does not join the fallen bar.
    _isDead = true;
    _runEnded = true;
    _failureReason = failureReasons;
    Log::Error("YOU DEAD");
    // Needs the game still Playing, as checked above, and so comes well before the failure
    // message.
    UpdatePlayerState(PlayerState::Die);
    // A running animator would go on posing the bones and override the ragdoll.
    if (Animator* anim = PlayerAnimator.Get()) anim->SetEnabled(false);
    if (CameraManager* camera = CameraManager::Instance()) camera->TargetTrans = nullptr;
    // Taken before FromPlayer drops the bar.
    _deathDiscNum = GetDiscNum();
    if (BarbellController* barbell = BarbellCtrl.Get()) {
        if (FollowCtrl* follow = BarbellFollowCtrl.Get()) follow->SetTarget(nullptr, false);
        barbell->FromPlayer();
    }
    // Discs still flying in under the magnet drop with the rest.
    for (Ref<DiscItem>& d : _placeholderDiscItems)
        if (DiscItem* disc = d.Get(); disc && disc->GetDiscState() == DiscState::Floor) {
            Tweens::Kill(disc->GetTransform());
            disc->RemoveFromPlayer();
        }
    _placeholderDiscItems.clear();
    _addDiscTextTime = 0;
    _addDiscNum = 0;
    if (isOpenRagdoll) EnableRagdoll();
    // The report goes out now, but the failure message waits a second, during which the fall can
    // be seen.
    Invoke([this] { SendGameFail(); }, 1.0f);
    AnalyticsManager::StatLevelEvent(AnalyticsManager::EnumAnalyticsLevelState::FAILED,
                                     GetLevelName(), std::to_string(int(failureReasons)));
}

void PlayerController::SendGameFail() {
    EventUtil::SendMessage(EventEnum::GameFail);
}

// Only sets the goal: FixedUpdate does the walking, at the plank's speed scale, and calls
// GameFinish on arrival. If the state change is refused, the stored point has no effect.
void PlayerController::MoveFinishPoint(const Vector3& finishPoint) {
    _finishPoint = finishPoint;
    UpdatePlayerState(PlayerState::MoveFinishPoint);
}

// Idle stops the physics steps at once; the end is announced a second later.
void PlayerController::GameFinish() {
    UpdatePlayerState(PlayerState::Idle);
    Invoke([this] { SendGameFinishMessage(); }, 1.0f);
}

void PlayerController::CrashBarrierWall() {
    PlayerDead(true, EnumFailureReasons::CrashBarrierWall);
}

// Gathers the model's bodies and colliders and puts them to rest until EnableRagdoll. Inactive
// children are searched too.
void PlayerController::InitRagdoll() {
    _ragdollRigidbodys.clear();
    _ragdollColliders.clear();
    Transform* model = BipTrans.Get();
    if (!model) return;
    for (Rigidbody* body : model->GetGameObject().GetComponentsInChildren<Rigidbody>(true)) {
        // Items hanging on the model, such as discs, are not limbs and must not be switched with
        // them.
        if (body->GetComponent<ItemBaseObj>()) continue;
        Collider* collider = body->GetComponent<Collider>();
        if (collider) collider->SetEnabled(false);
        body->SetUseGravity(false);
        _ragdollRigidbodys.emplace_back(body);
        // Stored even when null, so that index i means the same limb in both lists.
        _ragdollColliders.emplace_back(collider);
    }
}

void PlayerController::EnableRagdoll() {
    for (std::size_t i = 0; i < _ragdollRigidbodys.size(); ++i) {
        if (Collider* c = _ragdollColliders[i].Get()) c->SetEnabled(true);
        if (Rigidbody* body = _ragdollRigidbodys[i].Get()) {
            body->SetIsKinematic(false);
            body->SetVelocity({0, 0, 0});
            body->SetUseGravity(true);
        }
    }
    // The runner is passed as a parameter, not captured: a parameter is copied into the
    // coroutine's frame, while a capture would live in this temporary lambda, gone by the time the
    // routine resumes.
    StartCoroutine([](PlayerController* self) -> Routine {
        // Waits out the frame, then clears any speed the limbs picked up on being freed. The push
        // on the spine must come last, or the clearing would wipe it out.
        co_await EndOfFrame{};
        for (Ref<Rigidbody>& r : self->_ragdollRigidbodys)
            if (Rigidbody* body = r.Get()) body->SetVelocity({0, 0, 0});
        // Backwards along the world's -z, whichever way the runner faced.
        if (Rigidbody* spine = self->BodyRigid.Get())
            spine->AddForce({0, 0, -80}, ForceMode::Impulse);
    }(this));
}

// Reached from the finish walk and from the dance. PlayerDead sets the same flag, so a finish
// still waiting on its delay cannot follow a death.
void PlayerController::SendGameFinishMessage() {
    // One end per run: a second finish step in the same physics step must not skip a level.
    if (_runEnded) return;
    _runEnded = true;
    // GetLevelName reads the player record as it stands, so the report is made before listeners to
    // the end message can change that record.
    AnalyticsManager::StatLevelEvent(AnalyticsManager::EnumAnalyticsLevelState::COMPLET,
                                     GetLevelName(), "");
    EventUtil::SendMessage(EventEnum::GameEndPoint);
}

}  // namespace Brawnlane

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
constexpr float kProbeLength = 1.0f;
constexpr float kNoGroundDeathSeconds = 3.0f;
constexpr float kFinishReach = 0.2f;

const PlayerCtrlData& Tuning() {
    static const PlayerCtrlData defaults;
    const PlayerCtrlData* data = DataManager::GetPlayerCtrlData();
    return data ? *data : defaults;
}

/// The roll angle read as 0..360.
float Roll(const Quaternion& rotation) {
    return Math::ToEuler(rotation).z;
}

bool RunsSteering(PlayerState s) {
    return s == PlayerState::Normal || s == PlayerState::Slider || s == PlayerState::Dash ||
           s == PlayerState::DashEnd;
}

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
    UpdatePlayerState(PlayerState::Idle);
    InitPlayerLevel();
}

void PlayerController::StartGame() {
    if (_levelCtrl)
        AnalyticsManager::StatLevelEvent(AnalyticsManager::EnumAnalyticsLevelState::Start,
                                         GetLevelName(), "");
    else
        Log::Warning("{}: the run starts without a level; no start report", Describe());
    UpdatePlayerState(PlayerState::Normal);
}

std::string PlayerController::GetLevelName() const {
    const PlayerDataEntity* record = DataManager::GetPlayerData();
    const int level = record ? record->Level : 0;
    const int id = _levelCtrl ? _levelCtrl->LevelId : 0;
    return std::to_string(level + 1) + "_" + std::to_string(id);
}

void PlayerController::UpdatePlayerState(PlayerState playerState) {
    const GameManager* gm = GameManager::Existing();
    const bool playing = gm && gm->GetEnumGameState() == EnumGameState::Playing;
    if (playerState != PlayerState::Idle && !playing) return;
    if (playerState == _playerState) return;
    if (_playerState == PlayerState::SinglePlankBridge)
        if (UITipsManager* tips = UITipsManager::Instance())
            tips->ShowSinglePlankBridgeGuide(false);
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
            if (barbell) barbell->OpenOrCloseCollider(false);
            PlayAnim(_isGround ? PlayerAnimState::Run : PlayerAnimState::NoGround);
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

void PlayerController::ExitSpecialAreaState(PlayerState playerState) {
    if (_playerState == playerState) UpdatePlayerState(PlayerState::Normal);
}

void PlayerController::AnimBackRun() {
    if (_playerState == PlayerState::Normal) PlayAnim(PlayerAnimState::Run);
}

void PlayerController::SetLevelCtrl(LevelController* levelCtrl) {
    _levelCtrl = levelCtrl;
}

LevelController* PlayerController::GetLevelCtrl() const {
    return _levelCtrl.Get();
}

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
    if (_isGround) FollowHand();
    _playerAnimState = playerAnimState;
    if (Animator* anim = Anim()) anim->SetInteger(kAnimState, int(playerAnimState));
}

void PlayerController::FollowHand() {
    if (FollowCtrl* follow = BarbellFollowCtrl.Get())
        follow->SetTarget(NewBarbellPoint.Get(), false);
}

void PlayerController::Update() {
    UpdateDrag();
    UpdateLevelling();
    if (StopsFrameWork(_playerState)) return;
    UpdateGroundProbe();
}

void PlayerController::UpdateDrag() {
    const float dx = Input::GetSteerDrag();
    if (std::abs(dx) > 0.01f)
        _moveX = dx;
    else if (std::abs(_moveX) < 0.05f)
        _moveX = 0;
    else  // toward zero at 50 per second, never past it (that would steer back and forth)
        _moveX = _moveX > 0 ? std::max(_moveX - Time::DeltaTime() * 50.0f, 0.0f)
                            : std::min(_moveX + Time::DeltaTime() * 50.0f, 0.0f);
}

void PlayerController::UpdateLevelling() {
    if (_playerState == PlayerState::SinglePlankBridge) return;
    Transform& t = GetTransform();
    const Quaternion rotation = t.GetRotation();
    if (std::abs(Roll(rotation)) <= 0.1f) return;
    const float f = std::min(Time::DeltaTime() * 5.0f, 1.0f);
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
        if (_playerState != PlayerState::Normal) return;
        _levelGroundTime = 0;
        PlayAnim(PlayerAnimState::NoGround);
    }
    if (_playerState != PlayerState::Normal) return;
    _levelGroundTime += Time::DeltaTime();
    if (_levelGroundTime >= kNoGroundDeathSeconds) PlayerDead(true, EnumFailureReasons::NoGround);
}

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
    if (s == PlayerState::MoveFinishPoint) {
        const Vector3 toFinish = _finishPoint - position;
        if (glm::length(toFinish) > kFinishReach)
            motion = glm::normalize(toFinish) * speed * dt;
        else
            GameFinish();
    }
    body->MovePosition(position + motion);
}

void PlayerController::BalanceOnBridge(const Quaternion& rotation, float dt) {
    const PlayerCtrlData& tuning = Tuning();
    const int diff = BarbellCtrl ? BarbellCtrl->GetDiffValue() : 0;
    float turn = 0;
    if (_moveX != 0) {
        const float share = _moveX * std::min(dt, 1.0f);
        _moveX -= share;
        turn = share * tuning.OperRotateSpeed;
    }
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
    if (z > tuning.RotateDie && 360 - z > tuning.RotateDie) {
        // The template froze every rotation; the fall frees the roll.
        if (Rigidbody* body = _rigidbody.Get())
            body->SetConstraints(RigidbodyConstraints::FreezeRotationX |
                                 RigidbodyConstraints::FreezeRotationY);
        PlayerDead(true, EnumFailureReasons::SinglePlankBridge);
    }
}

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
    _levelGroundTime = 0;
    std::erase_if(_frictionTargetDic,
                  [&](const FrictionTarget& f) { return f.Slider.Get() == &other; });
}

void PlayerController::SliderContact(const Collision& collision) {
    const GameObject& other = collision.GetGameObject();
    if (!other.CompareTag(GameTag::Slider)) return;
    _levelGroundTime = 0;
    ParticleSystem* sparks = nullptr;
    for (const FrictionTarget& f : _frictionTargetDic)
        if (f.Slider.Get() == &other) sparks = f.Sparks.Get();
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
}

void PlayerController::InitBodySkin() {
    const DataManager* data = DataManager::Instance();
    const TemplateRef body = data ? data->GetBodySkinPfb() : nullptr;
    FollowCtrl* follow = BarbellFollowCtrl.Get();
    if (body) {
        if (follow) follow->SetTarget(nullptr, false);
        Vector3 localPosition{0, 0, 0};
        Quaternion localRotation{1, 0, 0, 0};
        if (Transform* old = BipTrans.Get()) {
            localPosition = old->GetLocalPosition();
            localRotation = old->GetLocalRotation();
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
    if (follow) follow->SetTarget(NewBarbellPoint.Get(), false);
}

int PlayerController::GetDiscNum() const {
    const BarbellController* barbell = BarbellCtrl.Get();
    return barbell ? barbell->GetDiscNum() : 0;
}

void PlayerController::UpdateDiscNum(int num) {
    BarbellController* barbell = BarbellCtrl.Get();
    if (!barbell) return;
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
        barbell->RemoveDiscItem(current - std::max(num, 0));
    }
}

void PlayerController::CutBodyParam() {
    _bodyParam = std::clamp(_bodyParam + 0.1f, 0.0f, 1.0f);
}

// [SECTION] Death and finish

void PlayerController::PlayerDead(bool /*isOpenRagdoll*/, EnumFailureReasons failureReasons) {
    if (_isDead) return;
    _isDead = true;
    Log::Error("YOU DEAD");
    UpdatePlayerState(PlayerState::Die);
    if (Animator* anim = PlayerAnimator.Get()) anim->SetEnabled(false);
    if (CameraManager* camera = CameraManager::Instance()) camera->TargetTrans = nullptr;
    _deathDiscNum = GetDiscNum();
    Invoke([this] { SendGameFail(); }, 1.0f);
    AnalyticsManager::StatLevelEvent(AnalyticsManager::EnumAnalyticsLevelState::FAILED,
                                     GetLevelName(), std::to_string(int(failureReasons)));
}

void PlayerController::SendGameFail() {
    EventUtil::SendMessage(EventEnum::GameFail);
}

void PlayerController::MoveFinishPoint(const Vector3& finishPoint) {
    _finishPoint = finishPoint;
    UpdatePlayerState(PlayerState::MoveFinishPoint);
}

void PlayerController::GameFinish() {
    UpdatePlayerState(PlayerState::Idle);
    Invoke([this] { SendGameFinishMessage(); }, 1.0f);
}

void PlayerController::SendGameFinishMessage() {
    AnalyticsManager::StatLevelEvent(AnalyticsManager::EnumAnalyticsLevelState::COMPLET,
                                     GetLevelName(), "");
    EventUtil::SendMessage(EventEnum::GameEndPoint);
}

}  // namespace Brawnlane

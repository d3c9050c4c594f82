#include "src/track/ScorePeopleItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "src/core/CommEnum.h"
#include "src/core/CommTools.h"
#include "src/core/EventUtil.h"
#include "src/core/GameLayer.h"
#include "src/core/ResManager.h"
#include "src/feedback/AudioManager.h"
#include "src/feedback/CameraManager.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerController.h"
#include "src/track/AreaRunner.h"
#include "src/track/DashArea.h"

namespace Brawnlane {

using namespace Engine;

namespace {

/// Units per second along the arc to the roadside.
constexpr float kFlySpeed = 30;
/// Closer than this to its landing point, a person that touches the ground has landed.
constexpr float kLandingReach = 2;
/// Where a person lands when its section has no landing point on that side.
constexpr float kFallbackSide = 4;

}  // namespace

// [SECTION] Set-up

void ScorePeopleItem::Awake() {
    ItemBaseObj::Awake();
    _itemType = EnumItemType::ScorePeople;
    _scoreText = GetComponentInChildren<TextMesh>(true);
}

void ScorePeopleItem::OnEnable() {
    if (_listening) return;
    EventUtil::AddListener(EventEnum::DashEnd, this, &ScorePeopleItem::OnDashEnd);
    _listening = true;
}

void ScorePeopleItem::OnDisable() {
    if (!_listening) return;
    EventUtil::RemoveListener(EventEnum::DashEnd, this, &ScorePeopleItem::OnDashEnd);
    _listening = false;
}

void ScorePeopleItem::Init(int scoreMultip, const Color& scoreColor) {
    _scoreMultip = scoreMultip;
    // The blast of a hit flashes in the colour of the label.
    if (ParticleSystem* burst = FinishParticle.Get()) burst->StartColor = scoreColor;
    TextMesh* label = _scoreText.Get();
    if (!label) return;
    label->SetColor(scoreColor);
    label->SetText("x" + std::to_string(scoreMultip));
}

void ScorePeopleItem::SetDashArea(DashArea* dashArea) {
    _dashArea = dashArea;
}

DashArea* ScorePeopleItem::GetDashArea() const {
    return _dashArea.Get();
}

Vector3 ScorePeopleItem::GetBezierPoint(float t, const Vector3& start, const Vector3& center,
                                        const Vector3& end) {
    const float u = 1 - t;
    return u * u * start + 2 * t * u * center + t * t * end;
}

// [SECTION] Hit

void ScorePeopleItem::OnCollisionEnter(const Collision& collision) {
    Rigidbody* body = GetComponent<Rigidbody>();
    if (_flyState == 1) {
        // Only a person in flight still has a collider on: its touch of the ground near the
        // landing point ends the flight.
        if (_landed || glm::distance(GetTransform().GetPosition(), _targetPos) >= kLandingReach)
            return;
        if (body) body->SetVelocity({0, 0, 0});
        for (Tween& t : _tweeners)
            t.Pause();
        StopFog();
        _landed = true;
        return;
    }
    if (body) body->SetVelocity({0, 0, 0});
    PlayerController* runner = AreaRunner::Live(collision.GetGameObject());
    // Once the level has ended (the dance), a person touched next adds nothing to a paid tally.
    if (!runner || runner->HasRunEnded()) return;

    if (AudioManager* audio = AudioManager::Instance()) audio->PlayAttackAudio();
    GameManager* gm = GameManager::Existing();
    if (gm) gm->Vibration(20);
    _playerTrans = &runner->GetTransform();
    runner->AttackPeople();
    if (gm) {
        if (ScoreType != 0)
            gm->AddLevelDashGold(false, _scoreMultip, ScoreType);
        else
            gm->AddLevelDashGold(true, 1, 0);
    }
    if (CameraManager* camera = CameraManager::Instance()) camera->ShakeFor(0.1f, 0.07f);
    PlayEf(collision);
    Diaup();
}

void ScorePeopleItem::PlayEf(const Collision& collision) {
    const Vector3 self = GetTransform().GetPosition();
    // The burst sits at the touch, at chest height above the person's own feet (the finish
    // steps stand higher than the track).
    Vector3 at = collision.GetContactCount() > 0 ? collision.GetContact(0).Point : self;
    at.y = self.y + 1.2f;
    if (GameObject* burst = ResManager::GetEffectGO(EnumEffectPfb::DashOff, 1.0f)) {
        burst->GetTransform().SetPosition(at);
        if (ParticleSystem* p = burst->GetComponent<ParticleSystem>()) p->Play();
    }
    if (GameObject* fog = ResManager::GetEffectGO(EnumEffectPfb::DashOffFog, 3.0f)) {
        fog->GetTransform().SetParent(&GetTransform(), false);
        fog->GetTransform().SetLocalPosition({0, 0, 0});
        _dashOffFogParticle = fog->GetComponent<ParticleSystem>();
        if (ParticleSystem* p = _dashOffFogParticle.Get()) p->Play();
    }
    if (ParticleSystem* finish = FinishParticle.Get(); finish && !finish->IsPlaying())
        finish->Play();
}

void ScorePeopleItem::Diaup() {
    _flyState = 1;
    CommTools::ChangeLayer(&GetTransform(), GameLayer::Broken, true);
    if (_dashArea) {
        KnockOff();
        return;
    }
    Rigidbody* body = GetComponent<Rigidbody>();
    if (body) {
        const Vector3 from =
            _playerTrans ? _playerTrans->GetPosition() : GetTransform().GetPosition();
        body->SetConstraints(RigidbodyConstraints::None);
        body->AddForce((GetTransform().GetPosition() - from + Vector3{0, 1, 0}) * 100.0f,
                       ForceMode::Impulse);
        // A tumble as it goes, so the blast reads as one.
        body->SetAngularVelocity(
            {Random::Range(-6.0f, 6.0f), Random::Range(-3.0f, 3.0f), Random::Range(-6.0f, 6.0f)});
    }
    if (Collider* c = GetComponent<Collider>()) c->SetEnabled(false);
    Invoke([this] { CloseRigidbody(); }, 10.0f);
}

void ScorePeopleItem::CloseRigidbody() {
    if (Rigidbody* body = GetComponent<Rigidbody>()) body->SetUseGravity(false);
}

// [SECTION] Flight and diamonds

void ScorePeopleItem::KnockOff() {
    _tweeners.clear();
    Transform& self = GetTransform();
    const Vector3 start = self.GetPosition();
    DashArea* area = _dashArea.Get();
    const float runnerX = _playerTrans ? _playerTrans->GetPosition().x : start.x;
    const bool right = runnerX < start.x;
    const Transform* landing =
        area ? (right ? area->RightPointTrans.Get() : area->LeftPointTrans.Get()) : nullptr;
    if (landing) {
        _targetPos = landing->GetPosition();
    } else {
        Log::Warning(
            "{}: the dash section has no {} landing point; the person lands beside the track",
            GetGameObject().GetPath(), right ? "right" : "left");
        _targetPos = start + Vector3{right ? kFallbackSide : -kFallbackSide, 0, 2};
    }
    const Vector3 center = (start + _targetPos) * 0.5f + Vector3{0, 4, 0};
    std::vector<Vector3> points;
    for (float t : {0.2f, 0.4f, 0.6f, 0.8f, 1.0f})
        points.push_back(GetBezierPoint(t, start, center, _targetPos));
    const float duration = std::max(glm::distance(start, _targetPos) / kFlySpeed, 0.05f);
    PathOptions path;
    path.LookAlongPath = true;
    _tweeners.push_back(Tweens::Path(self, points, duration, path).SetEase(Ease::Linear));
    const Vector3 spin{float(Random::Range(45, 70)), float(Random::Range(-60, 60)),
                       float(Random::Range(-60, 60))};
    _tweeners.push_back(
        Tweens::LocalRotate(self, spin, duration).OnComplete([this] { StopFog(); }));
}

void ScorePeopleItem::StopFog() {
    ParticleSystem* fog = _dashOffFogParticle.Get();
    // The pool takes the fog back after 3 s and may already have lent it to someone else.
    if (fog && fog->GetTransform().GetParent() == &GetTransform()) fog->Stop();
}

void ScorePeopleItem::OnDashEnd() {
    // One diamond per knocked-off person, at the first dash end after its hit: a later dash
    // or a resurgence must not pay the same person again.
    if (ScoreType != 0 || _flyState != 1 || _diamondDropped) return;
    _diamondDropped = true;
    GameObject* diamond = ResManager::GetItemGO(EnumItemType::Diamond);
    if (!diamond) return;
    Transform& t = diamond->GetTransform();
    t.SetParent(&GetTransform(), true);
    t.SetLocalPosition({0, 0, 0});
    Ref<GameObject> held = diamond;
    Tweens::LocalMove(t, {0, 0.5f, 0}, 0.5f).OnComplete([held] {
        GameObject* d = held.Get();
        if (!d) return;
        const GameManager* gm = GameManager::Existing();
        PlayerController* runner = gm ? gm->PlayerCtrl.Get() : nullptr;
        if (!runner) {
            ResManager::ReleaseItem(EnumItemType::Diamond, d);
            return;
        }
        d->GetTransform().SetParent(&runner->GetTransform(), true);
        // A body of its own keeps it apart from the runner's, so it meets the runner's
        // collider like any diamond on the track.
        Rigidbody* body = d->GetComponent<Rigidbody>();
        if (!body) body = &d->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        Tweens::LocalMove(d->GetTransform(), {0, 1, 0}, 0.5f);
    });
}

}  // namespace Brawnlane

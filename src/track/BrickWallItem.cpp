#include "src/track/BrickWallItem.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "src/core/CommTools.h"
#include "src/core/GameLayer.h"
#include "src/core/GameTag.h"
#include "src/data/DataManager.h"
#include "src/feedback/AudioManager.h"
#include "src/feedback/CameraManager.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerController.h"
#include "src/track/TrackItemCheck.h"
#include "src/track/TrackRunner.h"

namespace Brawnlane {

using namespace Engine;

namespace {

constexpr int kBreakVibrationMs = 20;
constexpr float kBreakShakeSeconds = 0.1f;
constexpr float kBreakShakeAmplitude = 0.07f;
/// How far beside the runner's middle a brick is in its way: the body and the inner bar.
constexpr float kPushReach = 0.9f;
/// Bricks above this height over the runner's feet pass over its head.
constexpr float kPushHeight = 2.0f;

float RunSpeed() {
    const PlayerCtrlData* tuning = DataManager::GetPlayerCtrlData();
    return tuning ? tuning->SpeedV : PlayerCtrlData{}.SpeedV;
}

}  // namespace

void BrickWallItem::Reflect(TypeBuilder<BrickWallItem>& t) {
    t.Field("NumText", &BrickWallItem::NumText).Field("ConsumeNum", &BrickWallItem::ConsumeNum);
}

void BrickWallItem::Awake() {
    ItemBaseObj::Awake();
    _itemType = EnumItemType::BrickWall;
    LogTrackItemProblems(*this);
    if (TextMesh* label = NumText.Get()) label->SetText(std::to_string(ConsumeNum));
    _brickItem.clear();
    if (Collider* own = _collider.Get()) _brickItem.emplace_back(own);
    // The children are switched on after this hook: an active child is one active in itself
    // all the way up to the wall.
    const Transform& wall = GetTransform();
    auto activeUnderWall = [&wall](const Transform* t) {
        for (; t && t != &wall; t = t->GetParent())
            if (!t->GetGameObject().IsActiveSelf()) return false;
        return t == &wall;
    };
    for (Collider* c : GetComponentsInChildren<Collider>(true)) {
        if (c == _collider.Get() || !activeUnderWall(&c->GetTransform())) continue;
        _brickItem.emplace_back(c);
        // Decoration until the wall breaks: no collider, no body.
        c->SetEnabled(false);
        if (Rigidbody* body = c->GetComponent<Rigidbody>()) GetScene().DestroyImmediate(body);
    }
}

void BrickWallItem::OnCollisionEnter(const Collision& collision) {
    if (_broken || !collision.GetGameObject().CompareTag(GameTag::Player)) return;
    PlayerController* runner = TrackRunner(collision.GetGameObject());
    // A ragdoll sliding into the wall neither breaks it nor dies again.
    if (!runner || runner->GetPlayerState() == PlayerState::Die) return;
    if (GameManager* game = GameManager::Existing()) game->Vibration(kBreakVibrationMs);
    if (CameraManager* camera = CameraManager::Instance())
        camera->ShakeFor(kBreakShakeSeconds, kBreakShakeAmplitude);
    AudioManager* audio = AudioManager::Instance();
    if (runner->GetMuscleValue() < ConsumeNum) {
        if (audio) audio->PlayCrashBarrierWallAudio();
        runner->PlayerDead(true, EnumFailureReasons::BrickWall);
        return;
    }
    _broken = true;
    if (audio) audio->PlayBrickWallAudio();
    Break(runner->GetTransform().GetPosition());
    runner->BreakBrickWall(ConsumeNum);
    if (TextMesh* label = NumText.Get()) label->GetGameObject().SetActive(false);
    Invoke([this] { ClosePlayerCollision(); }, kClosePlayerCollisionDelay);
    Invoke([this] { DestroySelf(); }, kDestroyDelay);
}

void BrickWallItem::Break(const Vector3& runnerPosition) {
    Collider* own = _collider.Get();
    const float speed = RunSpeed();
    for (const Ref<Collider>& ref : _brickItem) {
        Collider* brick = ref.Get();
        if (!brick || brick == own) continue;
        brick->SetEnabled(true);
        GameObject& go = brick->GetGameObject();
        Rigidbody* body = go.GetComponent<Rigidbody>();
        if (!body) body = &go.AddComponent<Rigidbody>();
        body->SetMass(kBrickMass);
        body->SetInterpolate(true);
        // The runner's body is placed step by step, so by contact alone it would slip
        // through the bricks in its way: they take its push at once, forward and out to the
        // side they sit on. The others stand until what held them up is gone.
        const Vector3 offset = go.GetTransform().GetPosition() - runnerPosition;
        if (std::abs(offset.x) > kPushReach || offset.y > kPushHeight) continue;
        const float side = offset.x < 0 ? -1.0f : 1.0f;
        body->SetVelocity({side * Random::Range(1.2f, 3.5f), Random::Range(1.0f, 3.0f),
                           speed * Random::Range(0.5f, 1.0f)});
        body->SetAngularVelocity(
            {Random::Range(-6.0f, 6.0f), Random::Range(-4.0f, 4.0f), Random::Range(-6.0f, 6.0f)});
    }
    if (own) own->SetIsTrigger(true);
}

void BrickWallItem::ClosePlayerCollision() {
    CommTools::ChangeLayer(&GetTransform(), GameLayer::Broken, false);
}

void BrickWallItem::DestroySelf() {
    GetScene().Destroy(&GetGameObject());
}

}  // namespace Brawnlane

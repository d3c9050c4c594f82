/*
 * Takes a disc from lying on the track, through pickup and its time on a bar, to falling off and
 * being released. Trigger contacts start the pickup or a knock-off by a wall, and the barbell
 * completes the hand-over by calling PutBarBell, which sets the state to Player. A drop leaves
 * that state as it is and sets _dropped; OnEnable resets both, so a reused disc has to pass
 * through it. The rigidbody is temporary, added for the pull-in and for the fall.
 */
#include "src/player/DiscItem.h"

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "src/core/EventUtil.h"
#include "src/core/GameLayer.h"
#include "src/core/GameTag.h"
#include "src/data/DataManager.h"
#include "src/feedback/AudioManager.h"
#include "src/game/GameManager.h"
#include "src/player/BarbellController.h"
#include "src/player/PlayerController.h"

namespace Brawnlane {

using namespace Engine;

namespace {

constexpr float kDropMass = 5;
constexpr int kDiscVibrationMs = 20;

void Vibrate() {
    if (GameManager* gm = GameManager::Existing()) gm->Vibration(kDiscVibrationMs);
}

}  // namespace

float DiscReleaseDelay() {
    const DataManager* data = DataManager::Instance();
    const GameDataConfig* config = data ? data->GameDataCfg.get() : nullptr;
    // Without loaded data the delay comes from a default-constructed config.
    return config ? config->DiscReleaseDelayTime : GameDataConfig{}.DiscReleaseDelayTime;
}

void DiscItem::Awake() {
    ItemBaseObj::Awake();
    _itemType = EnumItemType::Disc;
    // Remembered because a drop moves the disc to the Broken layer; OnEnable puts this one back.
    _floorLayer = GetGameObject().GetLayer();
    UpdateSkin();
    // Registered once for the disc's life: a disc reused many times must not build a skin
    // model per use on each change.
    if (!_listening) {
        EventUtil::AddListener(EventEnum::UpdateDiscSkin, this, &DiscItem::OnUpdateDiscSkin);
        _listening = true;
    }
}

void DiscItem::OnDestroy() {
    if (_listening)
        EventUtil::RemoveListener(EventEnum::UpdateDiscSkin, this, &DiscItem::OnUpdateDiscSkin);
    _listening = false;
}

void DiscItem::OnEnable() {
    _discState = DiscState::Floor;
    _dropped = false;
    // A release still pending from the last drop would otherwise cut the disc's new use short.
    if (_release) CancelInvoke(_release);
    _release = {};
    Tweens::Kill(GetTransform());
    _tweener = {};
    GetGameObject().SetLayer(_floorLayer);
    DestroyBody();
    if (Collider* c = _collider.Get()) {
        c->SetIsTrigger(true);
        c->SetEnabled(true);
    }
}

void DiscItem::DestroyBody() {
    if (Rigidbody* body = _rigidbody.Get()) GetScene().DestroyImmediate(body);
    _rigidbody = nullptr;
}

void DiscItem::OnUpdateDiscSkin() {
    UpdateSkin();
}

void DiscItem::UpdateSkin() {
    const DiscSkinStruct& skin = DataManager::GetPlayerDiscSkin();
    if (skin.Id <= 0) return;
    if (!skin.Prefab) {
        Log::Warning("{}: disc skin {} has no model; the disc keeps its look", Describe(), skin.Id);
        return;
    }
    Transform& t = GetTransform();
    // Counting down keeps the index valid whether or not Destroy detaches a child at once.
    for (std::size_t i = t.GetChildCount(); i-- > 0;)
        GetScene().Destroy(&t.GetChild(i)->GetGameObject());
    if (GameObject* model = Instantiate(skin.Prefab, &t, false))
        model->GetTransform().SetLocalPosition({0, 0, 0});
}

void DiscItem::OnTriggerEnter(Collider& other) {
    const GameObject& go = other.GetGameObject();
    if (_discState == DiscState::Floor && go.CompareTag(GameTag::Player)) {
        if (PlayerController* player = other.GetComponentInParent<PlayerController>())
            PickUp(*player);
        return;
    }
    if (_discState == DiscState::Floor && go.CompareTag(GameTag::MagnetRange)) {
        PlayerController* player = other.GetComponentInParent<PlayerController>();
        if (!player || IsClaimed() || !player->IsEnableAddDis()) return;
        player->AddPlaceholderMuscle(this);
        Transform& t = GetTransform();
        // Parented to the runner, the disc flies in the runner's space and keeps up with it. Its
        // state stays Floor, so touching the runner's collider on the way picks it up through the
        // first branch above.
        t.SetParent(&player->GetTransform(), true);
        // A body of its own, moved by the pull-in, so it meets the runner's own collider.
        if (!_rigidbody) _rigidbody = &GetGameObject().AddComponent<Rigidbody>();
        _rigidbody->SetUseGravity(false);
        _rigidbody->SetIsKinematic(true);
        // The flight may outlast the runner; the Ref then reads as null and the hand-over is
        // skipped.
        Ref<PlayerController> taker = player;
        _tweener = Tweens::LocalMove(t, {0, 1, 0}, 0.5f).OnComplete([this, taker] {
            DestroyBody();
            // Arrived without meeting the runner's collider (a frame skipped it): hand it over.
            if (_discState == DiscState::Floor && taker) PickUp(*taker.Get());
        });
        return;
    }
    if (_discState == DiscState::Player && go.CompareTag(GameTag::BarrierWall)) {
        BarbellController* barbell = _barbell.Get();
        // Only a disc still on its bar: a dropped one tumbling into a wall stays dropped.
        if (!barbell || !barbell->Holds(*this)) return;
        barbell->RemoveDiscItem(this);
        Vibrate();
        RemoveFromPlayer();
        // Looked up from the bar, as the disc has been unparented by now; the bar no longer counts
        // this disc either.
        if (PlayerController* player = barbell->GetComponentInParent<PlayerController>())
            player->UpdateBodyTargetScale(false);
    }
}

void DiscItem::PickUp(PlayerController& player) {
    // A dead runner takes nothing; the discs flying in drop with the rest.
    if (player.GetPlayerState() == PlayerState::Die) return;
    DestroyBody();
    Tweens::Pause(GetTransform());
    // A pull-in still running would keep moving the disc off its slot on the bar.
    Tweens::Kill(GetTransform());
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayPickupDiscAudio();
    Vibrate();
    player.AddDisc(this);
}

void DiscItem::PutBarBell(BarbellController* barbell, float posX) {
    _barbell = barbell;
    Transform& t = GetTransform();
    t.SetParent(&barbell->GetTransform(), false);
    t.SetLocalPositionAndRotation({posX, 0, 0}, Quaternion(1, 0, 0, 0));
    t.SetLocalScale({1, 1, 1});
    _discState = DiscState::Player;
}

void DiscItem::MagnetFloorAdsorb(Transform* parentTrans) {
    if (!parentTrans) return;
    Transform& t = GetTransform();
    t.SetParent(parentTrans, true);
    const Vector3 target = parentTrans->GetPosition();
    Tweens::LookAt(t, target, 0.2f);
    Tweens::Move(t, target, 0.5f);
    // Closed so that the disc meets nothing on its flight; OnEnable opens it again.
    if (Collider* c = _collider.Get()) c->SetEnabled(false);
}

void DiscItem::RemoveFromPlayer() {
    RemoveFromPlayer(DiscReleaseDelay());
}

void DiscItem::RemoveFromPlayer(float delayTime) {
    // Only the first drop counts until the next OnEnable: a later call can neither start a second
    // timer nor cut the first one short.
    if (_dropped) return;
    _dropped = true;
    Tweens::Kill(GetTransform());
    GetTransform().SetParent(nullptr, true);
    // A zero or negative delay releases the disc at once, with no body and no fall.
    if (!(delayTime > 0)) {
        ReleaseItem();
        return;
    }
    GetGameObject().SetLayer(GameLayer::Broken);
    if (!_rigidbody) _rigidbody = &GetGameObject().AddComponent<Rigidbody>();
    _rigidbody->SetIsKinematic(false);
    _rigidbody->SetUseGravity(true);
    _rigidbody->SetMass(kDropMass);
    _rigidbody->SetInterpolate(true);
    if (Collider* c = _collider.Get()) {
        c->SetEnabled(true);
        // Solid from here on, so the disc lands on things instead of passing through them.
        c->SetIsTrigger(false);
    }
    _release = Invoke([this] { ReleaseItem(); }, delayTime);
}

void DiscItem::ReleaseItem() {
    _release = {};
    // The timer may fire on a disc already marked destroyed, which is then left alone.
    if (GetGameObject().IsDestroyed()) return;
    Rlease();
}

BarbellController* DiscItem::GetBarbell() const {
    return _barbell.Get();
}

}  // namespace Brawnlane

/*
 * Collects the diamond on the first accepted touch: it stops the diamond's physics and tweens,
 * credits the gold, gives the feedback and destroys the object. The gold takes one path only, the
 * panel if there is one and otherwise the game manager. Destruction comes last because the panel
 * and the effect both still use the diamond's transform.
 */
#include "src/track/DiamondItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "src/core/GameTag.h"
#include "src/core/ResManager.h"
#include "src/feedback/AudioManager.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerController.h"
#include "src/track/TrackItemCheck.h"
#include "src/track/TrackRunner.h"
#include "src/ui/SpawnerPanel.h"

namespace Brawnlane {

using namespace Engine;

namespace {

constexpr int kPickupVibrationMs = 20;
constexpr float kEffectLifetime = 1.5f;
constexpr float kEffectLift = 1;

}  // namespace

void DiamondItem::Awake() {
    ItemBaseObj::Awake();
    _itemType = EnumItemType::Diamond;
    LogTrackItemProblems(*this);
}

void DiamondItem::OnTriggerEnter(Collider& other) {
    if (_taken) return;
    const GameObject& go = other.GetGameObject();
    if (!go.CompareTag(GameTag::Player) && !go.CompareTag(GameTag::MagnetRange)) return;
    PlayerController* runner = TrackRunner(other);
    // A ragdoll collects nothing, as with discs.
    if (!runner || runner->GetPlayerState() == PlayerState::Die) return;
    // Set only once a living runner is confirmed, so a ragdoll's touch leaves the diamond free to
    // be collected.
    _taken = true;
    if (Collider* c = _collider.Get()) c->SetEnabled(false);
    // Spawned diamonds fall with a body of their own; the cached reference predates it.
    if (Rigidbody* body = GetComponent<Rigidbody>()) GetScene().Destroy(body);
    Transform& t = GetTransform();
    // A tween left running would go on driving a transform whose object is about to be destroyed.
    Tweens::Pause(t);
    Tweens::Kill(t);
    if (SpawnerPanel* panel = SpawnerPanel::Instance()) {
        panel->AddDiamond(t, 0);
    } else if (GameManager* game = GameManager::Existing()) {
        game->AddLevelGold(1);
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->PickupDiamondAudioAudio();
    if (GameManager* game = GameManager::Existing()) game->Vibration(kPickupVibrationMs);
    // The sparkle is a separate object with a lifetime of 1.5 seconds, so it can outlast the
    // diamond.
    if (GameObject* effect = ResManager::GetEffectGO(EnumEffectPfb::Diamond, kEffectLifetime)) {
        effect->GetTransform().SetPosition(t.GetPosition() + Vector3(0, kEffectLift, 0));
        for (ParticleSystem* p : effect->GetComponentsInChildren<ParticleSystem>())
            p->Play();
    }
    GetScene().Destroy(&GetGameObject());
}

}  // namespace Brawnlane

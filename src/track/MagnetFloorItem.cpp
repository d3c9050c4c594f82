/*
 * Turns contact with the floor into calls on the PlayerController. Each stay event passes this
 * floor along, so the runner can report its count through SetAdsorbNum; the exit event tells the
 * runner that the visit is over.
 */
#include "src/track/MagnetFloorItem.h"

#include "engine/core/GameObject.h"
#include "src/core/GameTag.h"
#include "src/feedback/AudioManager.h"
#include "src/player/PlayerController.h"
#include "src/track/TrackItemCheck.h"
#include "src/track/TrackRunner.h"

namespace Brawnlane {

using namespace Engine;

void MagnetFloorItem::Reflect(TypeBuilder<MagnetFloorItem>& t) {
    t.Field("AdsorbInterval", &MagnetFloorItem::AdsorbInterval);
}

void MagnetFloorItem::Awake() {
    ItemBaseObj::Awake();
    _itemType = EnumItemType::MagnetFloor;
    LogTrackItemProblems(*this);
}

void MagnetFloorItem::OnTriggerStay(Collider& other) {
    if (!other.GetGameObject().CompareTag(GameTag::Player)) return;
    PlayerController* runner = TrackRunner(other);
    // A ragdoll lying on the floor neither crackles nor loses anything more.
    if (!runner || runner->GetPlayerState() == PlayerState::Die) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayMagnetFloorAudio();
    runner->MagnetFloorAdsorb(this);
}

void MagnetFloorItem::OnTriggerExit(Collider& other) {
    if (!other.GetGameObject().CompareTag(GameTag::Player)) return;
    // Unlike the stay handler, this has no check for Die, so a runner that died on the floor is
    // still told it has left.
    if (PlayerController* runner = TrackRunner(other)) runner->MagnetFloorExit(&GetTransform());
}

void MagnetFloorItem::SetAdsorbNum(int adsorbNum) {
    _adsorbNum = adsorbNum;
    // A count of 1 is only stored; from 2 on the collider goes off, and nothing in this class
    // turns it on again.
    if (adsorbNum > 1)
        if (Collider* c = _collider.Get()) c->SetEnabled(false);
}

}  // namespace Brawnlane

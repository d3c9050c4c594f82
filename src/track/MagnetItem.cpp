/*
 * Grants the magnet on the first touch by a runner that is not dead, then destroys its own object.
 * A dead runner is turned away before the item counts as taken, so the magnet stays on the track.
 */
#include "src/track/MagnetItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "src/core/GameTag.h"
#include "src/player/PlayerController.h"
#include "src/track/TrackItemCheck.h"
#include "src/track/TrackRunner.h"

namespace Brawnlane {

using namespace Engine;

void MagnetItem::Reflect(TypeBuilder<MagnetItem>& t) {
    t.Field("DurTime", &MagnetItem::DurTime);
}

void MagnetItem::Awake() {
    ItemBaseObj::Awake();
    _itemType = EnumItemType::Magnet;
    LogTrackItemProblems(*this);
}

void MagnetItem::OnTriggerEnter(Collider& other) {
    ItemBaseObj::OnTriggerEnter(other);
    if (_taken || !other.GetGameObject().CompareTag(GameTag::Player)) return;
    PlayerController* runner = TrackRunner(other);
    if (!runner || runner->GetPlayerState() == PlayerState::Die) return;
    // Marked before the runner is told, so a further contact cannot grant the magnet a second
    // time.
    _taken = true;
    if (Collider* c = _collider.Get()) c->SetEnabled(false);
    runner->OpenMagnet(DurTime);
    GetScene().Destroy(&GetGameObject());
}

}  // namespace Brawnlane

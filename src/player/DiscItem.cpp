#include "src/player/DiscItem.h"

#include "engine/core/GameObject.h"
#include "src/player/BarbellController.h"

namespace Brawnlane {

using namespace Engine;

void DiscItem::Awake() {
    ItemBaseObj::Awake();
    _itemType = EnumItemType::Disc;
}

void DiscItem::OnEnable() {
    _discState = DiscState::Floor;
    if (Collider* c = _collider.Get()) c->SetIsTrigger(true);
}

void DiscItem::PutBarBell(BarbellController* barbell, float posX) {
    _barbell = barbell;
    Transform& t = GetTransform();
    t.SetParent(&barbell->GetTransform(), false);
    t.SetLocalPositionAndRotation({posX, 0, 0}, Quaternion(1, 0, 0, 0));
    t.SetLocalScale({1, 1, 1});
    _discState = DiscState::Player;
}

BarbellController* DiscItem::GetBarbell() const {
    return _barbell.Get();
}

}  // namespace Brawnlane

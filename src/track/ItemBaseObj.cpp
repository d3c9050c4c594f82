/*
 * Looks the components up once, so derived items must run this Awake before using the cached
 * references; release goes by the kind held at that moment.
 */
#include "src/track/ItemBaseObj.h"

#include "engine/core/GameObject.h"
#include "src/core/ResManager.h"

namespace Brawnlane {

using namespace Engine;

void ItemBaseObj::Awake() {
    _transform = &GetTransform();
    _collider = GetComponent<Collider>();
    _rigidbody = GetComponent<Rigidbody>();
}

void ItemBaseObj::Rlease() {
    ResManager::ReleaseItem(_itemType, &GetGameObject());
}

}  // namespace Brawnlane

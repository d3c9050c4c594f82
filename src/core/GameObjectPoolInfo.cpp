#include "src/core/GameObjectPoolInfo.h"

#include "engine/core/Transform.h"
#include "src/core/GOPoolManager.h"

namespace Brawnlane {

using namespace Engine;

void GameObjectPoolInfo::Init(std::string poolName) {
    m_poolName = std::move(poolName);
    _transform = &GetTransform();
}

void GameObjectPoolInfo::Active(float lifeTime) {
    if (!_transform) _transform = &GetTransform();
    _transform->SetLocalPosition({0, 0, 0});
    GetGameObject().SetActive(true);
    // The routine belongs to this active period: deactivation (a release) stops it, so it never
    // releases an object that has been handed out again since.
    if (lifeTime > 0) StartCoroutine(CountDown(lifeTime));
}

Routine GameObjectPoolInfo::CountDown(float lifeTime) {
    co_await Seconds{lifeTime};
    GOPoolManager::ReleaseGO(m_poolName, &GetGameObject());
}

}  // namespace Brawnlane

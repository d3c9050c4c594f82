#include "src/core/BaseGameObjectPool.h"

#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "src/core/GOPoolManager.h"
#include "src/core/GameObjectPoolInfo.h"

namespace Brawnlane {

using namespace Engine;

BaseGameObjectPool::BaseGameObjectPool() : m_maxCount(GOPoolManager::DefaultMaxCount) {}

void BaseGameObjectPool::Init(std::string poolName, TemplateRef prefab, Transform* trans, int num) {
    m_prefab = std::move(prefab);
    m_trans = trans;
    m_poolName = std::move(poolName);
    for (int i = 0; i < num; ++i)
        if (GameObject* obj = Create()) m_queue.Enqueue(obj);
}

GameObject* BaseGameObjectPool::Create() {
    Transform* holder = m_trans.Get();
    if (!m_prefab || !holder) {
        Log::Error("pool \"{}\" cannot create an object: its {} is gone", m_poolName,
                   m_prefab ? "holder" : "template");
        return nullptr;
    }
    GameObject* obj = Instantiate(*m_prefab, holder, true);
    if (!obj) return nullptr;
    obj->SetActive(false);
    obj->SetName(m_poolName);
    // Made with the object, so that taking it from the pool later adds nothing.
    obj->AddComponent<GameObjectPoolInfo>().Init(m_poolName);
    return obj;
}

GameObject* BaseGameObjectPool::Get(float lifeTime) {
    GameObject* obj = nullptr;
    // An idle object can be destroyed behind the pool's back (with a hierarchy it was left
    // in); such entries are skipped.
    while (!obj && !m_queue.Empty())
        obj = m_queue.Dequeue().Get();
    if (!obj) obj = Create();
    if (!obj) return nullptr;

    auto* info = obj->GetComponent<GameObjectPoolInfo>();
    if (!info) {
        info = &obj->AddComponent<GameObjectPoolInfo>();
        info->Init(m_poolName);
    }
    info->Active(lifeTime);
    return obj;
}

void BaseGameObjectPool::Release(GameObject* obj) {
    if (!obj || m_queue.Contains(obj)) return;
    if (m_queue.Count() > static_cast<std::size_t>(std::max(m_maxCount, 0))) {
        obj->GetScene().Destroy(obj);
        return;
    }
    m_queue.Enqueue(obj);
    // Cleared too: a reused effect must not start with the particles of its last use.
    if (auto* effect = obj->GetComponent<ParticleSystem>()) effect->Stop(true);
    obj->GetTransform().SetParent(m_trans.Get(), true);
    obj->SetActive(false);
}

}  // namespace Brawnlane

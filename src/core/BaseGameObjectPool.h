// BaseGameObjectPool: one named pool of scene objects made from a template. Idle objects wait
// inactive under the pool's holder object, oldest first; Get hands the oldest out (creating one
// only when none is idle) and Release takes it back, up to an idle limit.
#pragma once

#include <cstddef>
#include <string>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "src/core/FifoQueue.h"

namespace Brawnlane {

class BaseGameObjectPool {
public:
    BaseGameObjectPool();
    virtual ~BaseGameObjectPool() = default;
    BaseGameObjectPool(const BaseGameObjectPool&) = delete;
    BaseGameObjectPool& operator=(const BaseGameObjectPool&) = delete;

    /// Stores the template, the holder and the name, then creates `num` idle objects.
    virtual void Init(std::string poolName, Engine::TemplateRef prefab, Engine::Transform* trans,
                      int num);
    /// A new inactive object under the holder, named like the pool; null without a template or
    /// a holder.
    virtual Engine::GameObject* Create();
    /// The object idle longest (or a new one), active at local position zero under the holder.
    /// With `lifeTime` > 0 it comes back by itself after that many seconds of game time.
    virtual Engine::GameObject* Get(float lifeTime);
    /// Takes an object back, stopping its particle effect if it carries one. An object already
    /// idle is ignored; beyond the idle limit the object is destroyed instead.
    virtual void Release(Engine::GameObject* obj);

    const std::string& GetPoolName() const { return m_poolName; }
    Engine::Transform* GetHolder() const { return m_trans.Get(); }
    const Engine::TemplateRef& GetPrefab() const { return m_prefab; }
    /// Objects waiting in the queue.
    std::size_t IdleCount() const { return m_queue.Count(); }
    bool IsIdle(const Engine::GameObject* obj) const { return m_queue.Contains(obj); }
    /// The i-th idle object, oldest first.
    Engine::GameObject* IdleAt(std::size_t i) const { return m_queue[i].Get(); }
    int GetMaxCount() const { return m_maxCount; }

protected:
    FifoQueue<Engine::Ref<Engine::GameObject>> m_queue;
    int m_maxCount;
    Engine::TemplateRef m_prefab;
    Engine::Ref<Engine::Transform> m_trans;
    std::string m_poolName;
};

}  // namespace Brawnlane

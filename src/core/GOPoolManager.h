// GOPoolManager: the registry of object pools by name, for the whole process. Pool holders are
// created under the parent transform the resource manager sets; pools are never removed while
// the game scene lives.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "src/core/BaseGameObjectPool.h"

namespace Brawnlane {

class GOPoolManager {
public:
    /// The idle limit every new pool starts with.
    static inline int DefaultMaxCount = 20;

    /// The parent of the pools' holder objects (the resource manager's transform).
    static void SetParentTrans(Engine::Transform* parentTrans);
    static Engine::Transform* GetParentTrans();

    /// Loads the template at "Brawnlane/Prefabs/" + `prefabPath` and, if there is one, creates
    /// the pool as the overload below does. A missing template logs nothing and gives null.
    template <typename T = BaseGameObjectPool>
    static T* CreatGameObjectPool(std::string_view poolName, std::string_view prefabPath, int num);

    /// The pool named `poolName`, created with `num` idle objects if it does not exist yet. A
    /// null template is logged and gives null; so is an existing pool of another kind.
    template <typename T = BaseGameObjectPool>
    static T* CreatGameObjectPool(std::string_view poolName, const Engine::TemplateRef& prefab,
                                  int num);

    /// An active object from the named pool, or null. A name no pool has is looked up as a
    /// template directly in "Brawnlane/Prefabs/", which then gets a pool of its own name.
    static Engine::GameObject* GetGO(std::string_view poolName, float lifeTime);
    /// Returns an object to the named pool; an unknown name is logged and the object left as is.
    static void ReleaseGO(std::string_view poolName, Engine::GameObject* go);

    static BaseGameObjectPool* FindPool(std::string_view poolName);
    /// Idle objects waiting in all pools together.
    static std::size_t IdleCount();
    /// Drops every pool and destroys the holders still alive (when the game scene goes away).
    static void Clear();

private:
    static Engine::TemplateRef LoadPrefab(std::string_view prefabPath);
    /// A new empty object named `poolName` under the parent transform; null without a scene.
    static Engine::Transform* MakeHolder(std::string_view poolName);
    static void AddPool(std::string_view poolName, std::unique_ptr<BaseGameObjectPool> pool);
};

template <typename T>
T* GOPoolManager::CreatGameObjectPool(std::string_view poolName, std::string_view prefabPath,
                                      int num) {
    Engine::TemplateRef prefab = LoadPrefab(prefabPath);
    if (!prefab) return nullptr;
    return CreatGameObjectPool<T>(poolName, prefab, num);
}

template <typename T>
T* GOPoolManager::CreatGameObjectPool(std::string_view poolName, const Engine::TemplateRef& prefab,
                                      int num) {
    static_assert(
        std::is_base_of_v<BaseGameObjectPool, T> && std::is_default_constructible_v<T>,
        "a pool kind derives from BaseGameObjectPool and has a parameterless constructor");
    if (!prefab) {
        Engine::Log::Error("{} 为空，实例化失败！", poolName);
        return nullptr;
    }
    if (BaseGameObjectPool* existing = FindPool(poolName)) {
        T* typed = dynamic_cast<T*>(existing);
        if (!typed)
            Engine::Log::Error("pool \"{}\" already exists as another kind of pool", poolName);
        return typed;
    }
    Engine::Transform* holder = MakeHolder(poolName);
    if (!holder) return nullptr;
    auto pool = std::make_unique<T>();
    T* result = pool.get();
    result->Init(std::string(poolName), prefab, holder, num);
    AddPool(poolName, std::move(pool));
    return result;
}

}  // namespace Brawnlane

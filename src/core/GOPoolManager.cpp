/*
 * Keeps a process-wide table from pool name to pool and serves objects out of it. A request finds
 * its pool by name, or on a miss loads a template, has a pool made for it and looks again before
 * taking an object. New pools get a holder object under the shared parent transform, so that
 * parent should be set before the first pool is made. The table owns the pools, while the holders
 * belong to a scene.
 */
#include "src/core/GOPoolManager.h"

#include <functional>
#include <unordered_map>

#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "src/core/ResManager.h"

namespace Brawnlane {

using namespace Engine;

namespace {

// Together with std::equal_to<>, is_transparent lets find take a string_view, so a lookup builds
// no std::string.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
        return std::hash<std::string_view>{}(s);
    }
};

using PoolDictionary =
    std::unordered_map<std::string, std::unique_ptr<BaseGameObjectPool>, NameHash, std::equal_to<>>;

PoolDictionary& PoolDic() {
    static PoolDictionary m_poolDic;
    return m_poolDic;
}

Ref<Transform>& ParentTrans() {
    static Ref<Transform> _parentTrans;
    return _parentTrans;
}

// The asset's file name: templates are named like their file, without the folder part.
std::string_view TemplateName(const Template& tmpl) {
    // "Brawnlane/Prefabs/Item/Disc" gives "Disc"; a path without a slash is returned whole.
    std::string_view path = tmpl.GetPath();
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

void GOPoolManager::SetParentTrans(Transform* parentTrans) {
    ParentTrans() = parentTrans;
}

Transform* GOPoolManager::GetParentTrans() {
    return ParentTrans().Get();
}

BaseGameObjectPool* GOPoolManager::FindPool(std::string_view poolName) {
    auto& dic = PoolDic();
    auto it = dic.find(poolName);
    // The pool sits behind a unique_ptr, so this pointer survives rehashing and stays valid until
    // Clear.
    return it == dic.end() ? nullptr : it->second.get();
}

std::size_t GOPoolManager::IdleCount() {
    std::size_t n = 0;
    for (const auto& [name, pool] : PoolDic())
        n += pool->IdleCount();
    return n;
}

TemplateRef GOPoolManager::LoadPrefab(std::string_view prefabPath) {
    std::string path(ResManager::PrefabPath);
    path += prefabPath;
    return Resources::Load<Template>(path);
}

Transform* GOPoolManager::MakeHolder(std::string_view poolName) {
    Transform* parent = ParentTrans().Get();
    // With no parent transform, the holder goes into the active scene without a parent.
    Scene* scene = parent ? &parent->GetScene() : Scene::Active();
    if (!scene) {
        Log::Error("pool \"{}\" needs a scene for its objects", poolName);
        return nullptr;
    }
    return &scene->CreateGameObject(std::string(poolName), parent).GetTransform();
}

void GOPoolManager::AddPool(std::string_view poolName, std::unique_ptr<BaseGameObjectPool> pool) {
    // emplace keeps an existing entry and would discard the new pool, so callers check FindPool
    // first.
    PoolDic().emplace(std::string(poolName), std::move(pool));
}

GameObject* GOPoolManager::GetGO(std::string_view poolName, float lifeTime) {
    BaseGameObjectPool* pool = FindPool(poolName);
    if (!pool) {
        TemplateRef prefab = LoadPrefab(poolName);
        if (!prefab) return nullptr;
        const std::string_view name = TemplateName(*prefab);
        CreatGameObjectPool<BaseGameObjectPool>(name, prefab, 1);
        pool = FindPool(poolName);
        if (!pool) {
            // A template below a subfolder names its pool without the folder, so the pool made
            // here cannot answer to `poolName`.
            Log::Warning("no pool \"{}\": its template made the pool \"{}\"", poolName, name);
            return nullptr;
        }
    }
    return pool->Get(lifeTime);
}

void GOPoolManager::ReleaseGO(std::string_view poolName, GameObject* go) {
    if (BaseGameObjectPool* pool = FindPool(poolName)) {
        pool->Release(go);
        return;
    }
    Log::Error("错误的对象回收：{}", poolName);
}

void GOPoolManager::Clear() {
    PoolDictionary pools;
    // Emptying the table first means anything that runs during the destruction below finds no old
    // pool and cannot disturb this loop. The pools themselves die when the local map goes out of
    // scope, after their holders have been handed to Destroy.
    pools.swap(PoolDic());
    for (auto& [name, pool] : pools)
        if (Transform* holder = pool->GetHolder())
            holder->GetScene().Destroy(&holder->GetGameObject());
}

}  // namespace Brawnlane

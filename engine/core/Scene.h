// Scene: owns the game objects, runs the frame and the lifecycle of their components, and
// holds the scene's systems (physics world, tweens, animators, renderer) and its scheduler.
//
// One frame (Tick):
//   1. systems' frame start (input) -> queued main-thread actions -> pending Starts;
//   2. fixed steps, as many as the game time owes (0.02 s each):
//      FixedUpdate on each component -> systems' fixed step (physics and its events);
//   3. Update -> routines waiting a frame, seconds or a condition -> due timers ->
//      systems' tween phase -> systems' animation phase -> LateUpdate;
//   4. deferred destroys -> systems' render phase -> routines waiting for the end of the frame.
// Components created during a frame get Start at the beginning of the next one; loops skip
// components destroyed or disabled in the middle of them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Transform.h"

namespace Engine {

/// A per-scene service driven by the frame loop at fixed points of the frame.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// At the start of the frame, before pending Starts (input takes its frame state here).
    virtual void OnFrameStart() {}
    /// After FixedUpdate, once per fixed step.
    virtual void OnFixedStep() {}
    /// After the timers (tweens advance here).
    virtual void OnTweenPhase() {}
    /// After the tweens (animators advance here).
    virtual void OnAnimationPhase() {}
    /// After the deferred destroys.
    virtual void OnRender() {}
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The scene most recently created and still alive.
    static Scene* Active();

    /// A new empty active object under `parent` (null: the scene root).
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);

    /// Destroys at the end of the current frame (after LateUpdate); null is ignored.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    /// Destroys at once; null and objects already being destroyed are ignored.
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);

    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    /// The first root object of that name, or the object at a path "root/child/…".
    GameObject* Find(std::string_view path) const;
    std::vector<GameObject*> GetRootObjects() const;
    std::size_t GetObjectCount() const { return _objectCount; }

    /// Runs one frame of `realDelta` seconds (capped at 1/3 s of game time).
    void Tick(double realDelta);
    /// Runs `frames` frames of `delta` seconds each.
    void RunFrames(int frames, double delta = 1.0 / 60.0);
    /// Runs frames of `delta` until `seconds` of game time have passed.
    void RunSeconds(double seconds, double delta = 1.0 / 60.0);

    Scheduler& GetScheduler() { return _scheduler; }

    template <typename T>
    T* GetSystem() const {
        for (const auto& s : _systems)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    template <typename T, typename... Args>
    T& GetOrAddSystem(Args&&... args) {
        if (T* t = GetSystem<T>()) return *t;
        _systems.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        return static_cast<T&>(*_systems.back());
    }

private:
    friend class GameObject;
    friend class Transform;
    friend class Component;

    // Lifecycle plumbing.
    void Register(Component& component);
    void RefreshActive(GameObject& object);
    void Activate(GameObject& object);
    void Deactivate(GameObject& object);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void AwakeComponent(Component& component);
    void QueueStart(Component& component);
    void RunStarts();
    void DestroyTree(GameObject& root);
    void FlushDestroys();
    void Compact();
    void AddRoot(GameObject& object);
    void RemoveRoot(GameObject& object);
    void OnParentChanged(GameObject& object);
    std::vector<Transform*>& RootTransforms() { return _roots; }
    template <typename Fn>
    void ForEachLive(std::size_t count, Fn&& fn);

    class HandleSpan;
    std::vector<ObjectHandle> _scratch;        // handle snapshots of activation walks
    std::vector<GameObject*> _scratchObjects;  // subtree walks
    std::vector<Transform*> _roots;
    std::vector<Component*> _components;  // update order; null where destroyed
    std::size_t _emptySlots = 0;          // nulls in _components until the next Compact
    std::vector<ObjectHandle> _pendingStart;
    std::vector<ObjectHandle> _destroyQueue;
    std::vector<std::unique_ptr<SceneSystem>> _systems;
    Scheduler _scheduler;
    double _fixedAccumulator = 0;
    double _fixedTime = 0;
    std::size_t _objectCount = 0;
    bool _shuttingDown = false;
};

template <typename T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    for (Component* c : _components)
        if (auto* t = dynamic_cast<T*>(c);
            t && !c->_destroyed && (includeInactive || c->GetGameObject().IsActiveInHierarchy()))
            return t;
    return nullptr;
}

template <typename T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Component* c : _components)
        if (auto* t = dynamic_cast<T*>(c);
            t && !c->_destroyed && (includeInactive || c->GetGameObject().IsActiveInHierarchy()))
            out.push_back(t);
    return out;
}

}  // namespace Engine

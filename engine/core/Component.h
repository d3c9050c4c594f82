// Component: behaviour attached to a GameObject. The scene calls its hooks in the order of
// the lifecycle contract:
//   Awake, OnEnable   when its object first becomes active in the hierarchy (at instantiation,
//                     in hierarchy order, or at AddComponent on an active object);
//   Start             once, at the start of the next frame, before its first Update;
//   FixedUpdate       each fixed step (0.02 s of game time);
//   Update, LateUpdate each frame while enabled and active;
//   OnDisable         when it or its object stops being active and enabled;
//   OnDestroy         when it is destroyed (deferred to the end of the frame or immediate).
// Physics calls the trigger and collision hooks on the components of the objects involved.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace Engine {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;

class Component : public Object {
public:
    ~Component() override;

    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;
    Scene& GetScene() const;
    const std::string& GetName() const;
    bool CompareTag(std::string_view tag) const;

    /// The component's own switch; a disabled component gets no updates (its coroutines go on).
    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const { return _enableCalled; }

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    /// Starts a routine owned by this component; it runs at once up to its first wait. Refused
    /// (empty handle, warning logged) while the object is inactive.
    CoroutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();
    /// Calls `action` once after `seconds` of game time; the timer dies with this component.
    TimerHandle Invoke(std::function<void()> action, float seconds);
    void CancelInvoke(TimerHandle handle);
    void CancelInvoke();
    bool IsInvoking() const;

    std::string Describe() const override;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics hooks.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

    // Engine notifications, for engine components (colliders, renderers).
    /// Its object, or an ancestor, moved to another parent.
    virtual void OnTransformParentChanged() {}
    /// Its object's layer changed.
    virtual void OnLayerChanged() {}

    /// True once Start has run.
    bool HasStarted() const { return _startCalled; }

private:
    friend class Scene;
    friend class GameObject;
    GameObject* _gameObject = nullptr;
    std::size_t _sceneIndex = 0;  // slot in the scene's update list
    bool _enabled = true;
    bool _awakeCalled = false;
    bool _enableCalled = false;  // OnEnable ran and OnDisable is owed
    bool _startCalled = false;
    bool _startQueued = false;
    bool _destroyed = false;  // its destruction has begun (a Destroy still queued leaves it unset)
};

}  // namespace Engine

// The component templates need the complete GameObject.
#include "engine/core/GameObject.h"

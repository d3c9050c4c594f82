// GameObject: a named node of the scene with a tag, a layer (0..31), an active flag, one
// Transform and an ordered list of components. Created and destroyed through its Scene; a
// parent owns its children.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {

class Component;
class Transform;
class Scene;

class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& GetName() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& GetTag() const { return _tag; }
    /// Sets the tag; a tag missing from the project's tag list is refused with an error.
    bool SetTag(std::string_view tag);
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int GetLayer() const { return _layer; }
    /// Sets the physics layer (0..31); out-of-range values are refused with an error.
    void SetLayer(int layer);

    bool IsActiveSelf() const { return _activeSelf; }
    bool IsActiveInHierarchy() const { return _activeInHierarchy; }
    /// Activates or deactivates the object; the change cascades to its subtree.
    void SetActive(bool active);

    Transform& GetTransform() const { return *_transform; }
    Scene& GetScene() const { return *_scene; }
    /// True from the moment it is queued for destruction.
    bool IsDestroyed() const { return _destroyQueued || _destroying; }

    /// Adds a component of type T; Awake and OnEnable run at once if the object is active.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        AttachComponent(std::move(owned));
        return ref;
    }
    /// Adds an already constructed component (the template loader uses this).
    Component& AttachComponent(std::unique_ptr<Component> component);

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    /// This object first, then its descendants depth first.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// This object first, then its ancestors.
    template <typename T>
    T* GetComponentInParent() const;

    std::size_t GetComponentCount() const { return _components.size(); }
    Component& GetComponentAt(std::size_t index) const { return *_components[index]; }

    std::string Describe() const override;
    /// "Root/Child/Name": the path from the scene root, for messages.
    std::string GetPath() const;
    /// The names from below `root` down to this object ("Module/Wall/Brick"); empty for `root`
    /// itself, the whole path when `root` is not above this object.
    std::string GetPathBelow(const GameObject& root) const;

private:
    friend class Scene;
    friend class Transform;
    GameObject(Scene& scene, std::string name);
    std::size_t ChildCount() const;
    GameObject* ChildAt(std::size_t index) const;
    GameObject* ParentObject() const;
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;

    Scene* _scene;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroyQueued = false;
    bool _destroying = false;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;  // [0] is the Transform
};

}  // namespace Engine

namespace Engine {

template <typename T>
T* GameObject::GetComponent() const {
    for (const auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) out.push_back(t);
    return out;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (std::size_t i = 0, n = ChildCount(); i < n; ++i)
        if (T* t = ChildAt(i)->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
}

template <typename T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return;
    for (const auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) out.push_back(t);
    for (std::size_t i = 0, n = ChildCount(); i < n; ++i)
        ChildAt(i)->CollectInChildren<T>(out, includeInactive);
}

template <typename T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->ParentObject())
        if (T* c = g->GetComponent<T>()) return c;
    return nullptr;
}

template <typename T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _gameObject->GetComponentsInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}

}  // namespace Engine

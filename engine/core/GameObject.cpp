/*
 * Builds scene objects around a Transform and carries their changes to the scene and their
 * components. Parent, child and path queries walk the Transform links, as the object itself stores
 * no hierarchy. A component is registered with the scene before it is awakened or enabled.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Scene.h"

namespace Engine {

GameObject::GameObject(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)) {
    auto transform = std::unique_ptr<Transform>(new Transform());
    _transform = transform.get();
    // Set before Register, so the scene receives a Transform that already knows its object.
    _transform->_gameObject = this;
    _components.push_back(std::move(transform));
    _scene->Register(*_transform);
}

GameObject::~GameObject() = default;

bool GameObject::SetTag(std::string_view tag) {
    if (!ProjectSettings::Get().HasTag(tag)) {
        Log::Error("tag \"{}\" is not in the project's tag list (object {})", tag, GetPath());
        return false;
    }
    _tag = std::string(tag);
    return true;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= ProjectSettings::kLayerCount) {
        Log::Error("layer {} is out of range 0..31 (object {})", layer, GetPath());
        return;
    }
    if (layer == _layer) return;
    _layer = layer;
    // A hook may add or destroy components, which would upset a loop over _components. Handles are
    // therefore collected first, and one whose component is gone resolves to null and is skipped.
    std::vector<ObjectHandle> handles;
    for (const auto& c : _components)
        handles.push_back(c->GetHandle());
    for (ObjectHandle h : handles)
        if (auto* c = static_cast<Component*>(ObjectRegistry::Resolve(h))) c->OnLayerChanged();
}

void GameObject::SetActive(bool active) {
    // An object merely queued for destruction can still be switched; one being destroyed cannot.
    if (_activeSelf == active || _destroying) return;
    _activeSelf = active;
    _scene->RefreshActive(*this);
}

Component& GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c._gameObject = this;
    _components.push_back(std::move(component));
    _scene->Register(c);
    if (_activeInHierarchy) {
        const ObjectHandle h = c.GetHandle();
        _scene->AwakeComponent(c);
        // Awake may have destroyed the component, so its handle is looked up again before it is
        // enabled.
        if (ObjectRegistry::Resolve(h)) _scene->EnableComponent(c);
    }
    return c;
}

std::size_t GameObject::ChildCount() const {
    return _transform->GetChildCount();
}

GameObject* GameObject::ChildAt(std::size_t index) const {
    Transform* t = _transform->GetChild(index);
    return t ? &t->GetGameObject() : nullptr;
}

GameObject* GameObject::ParentObject() const {
    Transform* p = _transform->GetParent();
    return p ? &p->GetGameObject() : nullptr;
}

std::string GameObject::Describe() const {
    return "GameObject '" + GetPath() + "'";
}

std::string GameObject::GetPath() const {
    std::string path = _name;
    for (const Transform* p = _transform->GetParent(); p; p = p->GetParent())
        path = p->GetGameObject().GetName() + "/" + path;
    return path;
}

std::string GameObject::GetPathBelow(const GameObject& root) const {
    std::string path;
    // For Brick under Wall under root, path grows from "Brick" to "Wall/Brick" and the loop stops
    // at root. The empty test avoids a trailing slash.
    for (const Transform* t = _transform; t && t != root._transform; t = t->GetParent())
        path = path.empty() ? t->GetName() : t->GetName() + "/" + path;
    return path;
}

}  // namespace Engine

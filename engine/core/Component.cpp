/*
 * Passes a component's queries on to its GameObject, and its routines and timers to the scene's
 * scheduler, with the component itself as their owner. The forwarding calls dereference
 * _gameObject, which is null until the component is attached, so a derived class's constructor
 * cannot use them.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Engine {

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return _gameObject->GetTransform();
}
Scene& Component::GetScene() const {
    return _gameObject->GetScene();
}
const std::string& Component::GetName() const {
    return _gameObject->GetName();
}
bool Component::CompareTag(std::string_view tag) const {
    return _gameObject->CompareTag(tag);
}

void Component::SetEnabled(bool enabled) {
    // Setting the current value again does nothing, so the enable and disable steps are not
    // repeated; once destruction has begun the switch is frozen.
    if (_enabled == enabled || _destroyed) return;
    _enabled = enabled;
    if (enabled)
        GetScene().EnableComponent(*this);
    else
        GetScene().DisableComponent(*this);
}

CoroutineHandle Component::StartCoroutine(Routine routine) {
    // Stricter than Invoke, which accepts a timer on an inactive object and refuses only a
    // destroyed component.
    if (!_gameObject->IsActiveInHierarchy() || _destroyed) {
        Log::Warning("routine not started: {} is inactive or destroyed", Describe());
        return {};
    }
    return GetScene().GetScheduler().Start(*this, std::move(routine));
}

void Component::StopCoroutine(CoroutineHandle handle) {
    if (handle) GetScene().GetScheduler().Stop(handle);
}

void Component::StopAllCoroutines() {
    GetScene().GetScheduler().StopAllOf(*this);
}

TimerHandle Component::Invoke(std::function<void()> action, float seconds) {
    if (_destroyed) return {};
    return GetScene().GetScheduler().Invoke(*this, std::move(action), seconds);
}

void Component::CancelInvoke(TimerHandle handle) {
    GetScene().GetScheduler().CancelInvoke(handle);
}

void Component::CancelInvoke() {
    GetScene().GetScheduler().CancelAllInvokesOf(*this);
}

bool Component::IsInvoking() const {
    return GetScene().GetScheduler().IsInvoking(*this);
}

std::string Component::Describe() const {
    return GetTypeName() + " on '" + (_gameObject ? _gameObject->GetPath() : "?") + "'";
}

}  // namespace Engine

// Calls from the engine into components (lifecycle hooks, physics events) are isolated: an
// exception is logged with the hook and the component, and the caller goes on, as for any other
// error in game code. The component may have destroyed itself before it failed, so it is looked
// up again before it is described.
#pragma once

#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace Engine {

template <typename Fn>
void GuardedCall(const Component& component, const char* hook, Fn&& fn) {
    const ObjectHandle handle = component.GetHandle();
    try {
        fn();
    } catch (const std::exception& e) {
        const auto* alive = static_cast<const Component*>(ObjectRegistry::Resolve(handle));
        Log::Error("exception in {} of {}: {}", hook,
                   alive ? alive->Describe() : "a destroyed component", e.what());
    }
}

}  // namespace Engine

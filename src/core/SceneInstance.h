// The single instance of a manager of the game scene (`static T* Instance()`): stored when the
// manager wakes, held as a Ref, so it reads as null once the manager's object is destroyed.
#pragma once

#include "engine/core/Ref.h"

namespace Brawnlane {

template <typename T>
class SceneInstance {
public:
    static T* Get() { return Slot().Get(); }
    static void Set(T* instance) { Slot() = instance; }
    /// Forgets `instance` if it is the stored one (a manager going away early).
    static void Clear(const T* instance) {
        if (Slot().Get() == instance) Slot().Reset();
    }

private:
    static Engine::Ref<T>& Slot() {
        static Engine::Ref<T> slot;
        return slot;
    }
};

}  // namespace Brawnlane

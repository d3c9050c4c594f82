// Ref<T>: the way to hold another engine object across frames. It reads as null once its
// object is destroyed, also after the object's slot has been reused (generation check).
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>

#include "engine/core/Object.h"

namespace Engine {

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj) : _handle(obj ? static_cast<const Object*>(obj)->GetHandle() : ObjectHandle{}) {}
    Ref(T& obj) : Ref(&obj) {}
    template <typename U>
    requires std::derived_from<U, T> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The object, or null when it was never set or has been destroyed.
    T* Get() const { return static_cast<T*>(ObjectRegistry::Resolve(_handle)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { _handle = {}; }

    ObjectHandle GetHandle() const { return _handle; }

    /// Two references are equal when they name the same object slot and generation.
    bool operator==(const Ref& other) const { return _handle == other._handle; }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    ObjectHandle _handle;
};

}  // namespace Engine

template <typename T>
struct std::hash<Engine::Ref<T>> {
    std::size_t operator()(const Engine::Ref<T>& ref) const noexcept {
        auto h = ref.GetHandle();
        return std::hash<std::uint64_t>{}((std::uint64_t(h.Generation) << 32) | h.Slot);
    }
};

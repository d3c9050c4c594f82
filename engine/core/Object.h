// Base of every engine object that can be referenced across frames (game objects and
// components). Each live object owns a slot in a global table; a Ref<T> names the slot and
// the slot's generation, so a reference to a destroyed object reads as null even after the
// slot has been reused by a newer object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Engine {

/// Slot index and generation of a live object; slot 0 is never used, so {} is null.
struct ObjectHandle {
    std::uint32_t Slot = 0;
    std::uint32_t Generation = 0;
    bool operator==(const ObjectHandle&) const = default;
    explicit operator bool() const { return Slot != 0; }
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectHandle GetHandle() const { return _handle; }
    /// Unique among objects alive at the same time; never 0.
    std::uint64_t GetInstanceId() const {
        return (std::uint64_t(_handle.Generation) << 32) | _handle.Slot;
    }
    /// A short type label for logs and the leak report.
    virtual std::string GetTypeName() const;
    /// A readable description for logs: type and, where there is one, name.
    virtual std::string Describe() const { return GetTypeName(); }

private:
    ObjectHandle _handle;
};

/// The global slot table behind Ref<T>. Main thread only.
class ObjectRegistry {
public:
    static Object* Resolve(ObjectHandle handle);
    static std::size_t LiveCount();
    /// Calls fn for every live object (for the leak report).
    static void ForEachLive(const std::function<void(const Object&)>& fn);

private:
    friend class Object;
    static ObjectHandle Register(Object* obj);
    static void Unregister(ObjectHandle handle);
};

}  // namespace Engine

/*
 * Keeps the table that turns handles into object pointers. The Object constructor takes a slot and
 * the destructor gives it back with a new generation, which is how Resolve recognises stale
 * handles. The table has no lock.
 */
#include "engine/core/Object.h"

#include <cassert>
#include <typeinfo>
#include <vector>

#if defined(__GNUG__)
#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#endif

namespace Engine {

namespace {

struct Slot {
    Object* Ptr = nullptr;
    std::uint32_t Generation = 1;
};

struct SlotTable {
    std::vector<Slot> Slots{Slot{}};  // slot 0 stays empty: the null handle
    std::vector<std::uint32_t> Free;
    std::size_t Live = 0;
};

SlotTable& Table() {
    static SlotTable table;
    return table;
}

}  // namespace

Object::Object() : _handle(ObjectRegistry::Register(this)) {}

Object::~Object() {
    // This runs after the derived destructors, so the handle still resolves while they execute.
    ObjectRegistry::Unregister(_handle);
}

std::string Object::GetTypeName() const {
    const char* mangled = typeid(*this).name();
#if defined(__GNUG__)
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    if (status == 0 && demangled) {
        std::string name = demangled.get();
        // "Engine::Transform" is cut to "Transform".
        auto pos = name.rfind("::");
        return pos == std::string::npos ? name : name.substr(pos + 2);
    }
#endif
    return mangled;
}

ObjectHandle ObjectRegistry::Register(Object* obj) {
    auto& t = Table();
    std::uint32_t index;
    if (!t.Free.empty()) {
        // The slot freed last is reused first, keeping the generation that Unregister left in it.
        index = t.Free.back();
        t.Free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.Slots.size());
        t.Slots.push_back(Slot{});
    }
    t.Slots[index].Ptr = obj;
    ++t.Live;
    return ObjectHandle{index, t.Slots[index].Generation};
}

void ObjectRegistry::Unregister(ObjectHandle handle) {
    auto& t = Table();
    assert(handle.Slot < t.Slots.size() && t.Slots[handle.Slot].Generation == handle.Generation);
    Slot& slot = t.Slots[handle.Slot];
    slot.Ptr = nullptr;
    // If slot 5 held generation 1, it now holds 2, so an old handle {5, 1} resolves to null even
    // after reuse. Generation 0 is skipped on wrap-around.
    if (++slot.Generation == 0) slot.Generation = 1;
    t.Free.push_back(handle.Slot);
    --t.Live;
}

Object* ObjectRegistry::Resolve(ObjectHandle handle) {
    if (!handle) return nullptr;
    auto& t = Table();
    if (handle.Slot >= t.Slots.size()) return nullptr;
    const Slot& slot = t.Slots[handle.Slot];
    return slot.Generation == handle.Generation ? slot.Ptr : nullptr;
}

std::size_t ObjectRegistry::LiveCount() {
    return Table().Live;
}

void ObjectRegistry::ForEachLive(const std::function<void(const Object&)>& fn) {
    // The callback must not create objects: a new slot can reallocate the vector under this loop.
    for (const Slot& slot : Table().Slots)
        if (slot.Ptr) fn(*slot.Ptr);
}

}  // namespace Engine

// EventKey: a key of the event bus, the pair (enumeration type, value). Keys of different
// enumeration types never meet, even with the same number: EventUIEnum::UpdateGoldText (0) is
// not EventEnum value 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <typeindex>

namespace Brawnlane {

struct EventKey {
    std::type_index Type = typeid(void);
    std::int64_t Value = 0;

    EventKey() = default;
    template <typename E>
    requires std::is_enum_v<E> EventKey(E value)
        : Type(typeid(E)), Value(static_cast<std::int64_t>(value)) {}

    bool operator==(const EventKey&) const = default;
};

}  // namespace Brawnlane

/// Keys hash by their number alone; the type only separates equal numbers.
template <>
struct std::hash<Brawnlane::EventKey> {
    std::size_t operator()(const Brawnlane::EventKey& key) const noexcept {
        return std::hash<std::int64_t>{}(key.Value);
    }
};

// Names of enumeration values, for data files and for names built from values (pool names).
// An enumeration gets its table once, next to its declaration:
//     ENGINE_ENUM_NAMES(EnumItemType, {EnumItemType::Disc, "Disc"}, {EnumItemType::Diamond,
//     "Diamond"})
// The macro must be used at global scope.
#pragma once

#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Engine {

template <typename E>
struct EnumTraits;

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumTraits<E>::Entries;
};

/// The value's name, or an empty view for a value without one.
template <NamedEnum E>
constexpr std::string_view EnumName(E value) {
    for (const auto& [v, name] : EnumTraits<E>::Entries)
        if (v == value) return name;
    return {};
}

template <NamedEnum E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
    for (const auto& [v, n] : EnumTraits<E>::Entries)
        if (n == name) return v;
    return std::nullopt;
}

}  // namespace Engine

#define ENGINE_ENUM_NAMES(E, ...)                                                  \
    template <>                                                                    \
    struct Engine::EnumTraits<E> {                                                 \
        static constexpr std::pair<E, std::string_view> Entries[] = {__VA_ARGS__}; \
    }

// A set of the 32 layers, one bit each (bit n: layer n). Data files write it as a number, as a
// list of layer numbers and names ([0, "Background"]), or as "Everything" / "Nothing".
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/assets/TypeRegistry.h"

namespace Engine {

struct LayerMask {
    std::uint32_t Value = 0xFFFFFFFFu;

    static constexpr LayerMask Everything() { return {0xFFFFFFFFu}; }
    static constexpr LayerMask Nothing() { return {0}; }
    static constexpr LayerMask Of(int layer) { return {1u << layer}; }

    bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && (Value & (1u << layer)) != 0;
    }
    void Add(int layer) {
        if (layer >= 0 && layer < 32) Value |= 1u << layer;
    }
    void Remove(int layer) {
        if (layer >= 0 && layer < 32) Value &= ~(1u << layer);
    }
    bool operator==(const LayerMask&) const = default;
};

template <>
struct FieldCodec<LayerMask> {
    static std::string Kind() { return "layer mask"; }
    static bool Read(const nlohmann::json& j, LayerMask& out, ReadContext& ctx);
};

}  // namespace Engine

/*
 * Reads a layer mask from JSON given as a number, one of two words, or a list that may mix layer
 * numbers and names. Whichever form fails reports through the ReadContext and leaves the output
 * untouched.
 */
#include "engine/render/LayerMask.h"

#include "engine/core/ProjectSettings.h"

namespace Engine {

bool FieldCodec<LayerMask>::Read(const nlohmann::json& j, LayerMask& out, ReadContext& ctx) {
    if (j.is_number_unsigned() || j.is_number_integer()) {
        // Read as a signed 64-bit value so that negative numbers can be told apart and the whole
        // 32-bit range still fits. The number is the mask itself, not a layer: 5 is stored as it
        // stands, while the list [5] adds layer 5.
        const long long v = j.get<long long>();
        if (v < 0 || v > 0xFFFFFFFFll) {
            ctx.Error("layer mask " + std::to_string(v) + " is out of range 0..4294967295");
            return false;
        }
        out.Value = static_cast<std::uint32_t>(v);
        return true;
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s == "Everything") {
            out = LayerMask::Everything();
            return true;
        }
        if (s == "Nothing") {
            out = LayerMask::Nothing();
            return true;
        }
        ctx.Error("layer mask \"" + s +
                  "\" is not \"Everything\" or \"Nothing\" (a list holds layer names)");
        return false;
    }
    if (!j.is_array()) {
        ctx.Error(
            "expected a layer mask (a number, a list of layers, \"Everything\" or "
            "\"Nothing\"), got " +
            Detail::JsonKind(j));
        return false;
    }
    LayerMask mask = LayerMask::Nothing();
    // A bad entry clears this flag but the loop goes on, so one read reports the errors of the
    // whole list.
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
        ReadContext::Scope s(ctx, i);
        const auto& e = j[i];
        int layer = -1;
        if (e.is_number_integer() || e.is_number_unsigned()) {
            layer = e.get<int>();
            if (layer < 0 || layer >= ProjectSettings::kLayerCount) {
                ctx.Error("layer " + std::to_string(layer) + " is out of range 0..31");
                ok = false;
                continue;
            }
        } else if (e.is_string()) {
            // Only the resulting number enters the mask, so renaming a layer later does not alter
            // masks already read.
            layer = ProjectSettings::Get().NameToLayer(e.get<std::string>());
            if (layer < 0) {
                ctx.Error("unknown layer name \"" + e.get<std::string>() + "\"");
                ok = false;
                continue;
            }
        } else {
            ctx.Error("expected a layer number or name, got " + Detail::JsonKind(e));
            ok = false;
            continue;
        }
        mask.Add(layer);
    }
    // An empty list gets here with ok still true and gives the Nothing mask.
    if (ok) out = mask;
    return ok;
}

}  // namespace Engine

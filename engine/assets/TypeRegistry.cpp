/*
 * Keeps the list of types that JSON can name and turns JSON values into their fields.
 * TypeInfo::ReadObject looks up each JSON member among the registered fields and calls that
 * field's reader, while the FieldCodec functions convert the single values. Nested records come
 * back through ReadRecordErased, which finds their TypeInfo in the registry. Failures are reported
 * to the ReadContext and returned as false, so a caller can carry on and gather more errors.
 */
#include "engine/assets/TypeRegistry.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Engine {

// Created on first use, so registration works from static initialisers of other files too.
TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

// An entry is reused if either its name or its type matches. Its address stays the same, so
// TypeInfo pointers held by loaded templates remain valid.
TypeInfo& TypeRegistry::Add(const std::string& name, std::type_index type, bool component) {
    for (auto& t : _types)
        if (t->Name == name || t->Type == type) {
            // Registering again replaces the fields (tests register the same types repeatedly).
            t->Name = name;
            t->Type = type;
            t->IsComponent = component;
            t->Fields.clear();
            return *t;
        }
    auto info = std::make_unique<TypeInfo>();
    info->Name = name;
    info->Type = type;
    info->IsComponent = component;
    // Entries are held by unique_ptr, so growing the vector moves the pointers and not the
    // TypeInfo objects others refer to.
    _types.push_back(std::move(info));
    return *_types.back();
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    for (const auto& t : _types)
        if (t->Name == name) return t.get();
    return nullptr;
}

const TypeInfo* TypeRegistry::FindByType(std::type_index type) const {
    for (const auto& t : _types)
        if (t->Type == type) return t.get();
    return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : _types)
        out.push_back(t.get());
    return out;
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const auto& f : Fields)
        if (f.Name == name) return &f;
    return nullptr;
}

// Driven by the members of the JSON, not by the list of fields: a field the JSON does not name
// keeps its value. Template layers depend on this to override single fields. `skip` names members
// which the caller handles itself.
bool TypeInfo::ReadObject(void* object, const nlohmann::json& json, ReadContext& ctx,
                          std::initializer_list<std::string_view> skip) const {
    if (!json.is_object()) {
        ctx.Error("expected an object of " + Name + ", got " + Detail::JsonKind(json));
        return false;
    }
    bool ok = true;
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (std::find(skip.begin(), skip.end(), it.key()) != skip.end()) continue;
        ReadContext::Scope s(ctx, it.key());
        const FieldInfo* f = FindField(it.key());
        if (!f) {
            ctx.Error("unknown field \"" + it.key() + "\" of " + Name);
            ok = false;
            continue;
        }
        // The read stands on the left of &&, so it also runs after an earlier failure. The other
        // way round, the first bad field would hide the errors of those after it.
        ok = f->Read(object, it.value(), ctx) && ok;
    }
    return ok;
}

// Tells whether components of this type can be cast to `target`. The cast needs a live object, so
// a probe is created once for each target and the answer is cached. A type without CreateComponent
// matches only itself.
bool TypeInfo::IsAImpl(std::type_index target, bool (*cast)(Component*)) const {
    if (target == Type) return true;
    if (auto it = _isACache.find(target); it != _isACache.end()) return it->second;
    bool result = false;
    if (CreateComponent) {
        std::unique_ptr<Component> probe = CreateComponent();
        result = cast(probe.get());
    }
    _isACache[target] = result;
    return result;
}

namespace Detail {

// Wording for error messages. Whole and fractional numbers are told apart, so 1.5 in an int field
// gives "expected an integer, got a number".
std::string JsonKind(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "an integer";
        case nlohmann::json::value_t::number_float:
            return "a number";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::array:
            return "a list";
        case nlohmann::json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

// Accepts whole numbers in any JSON notation that fit an int: 3 and 3.0 both give 3, while 3.5 and
// 1e10 are refused. `out` is untouched on failure.
bool JsonToInt(const nlohmann::json& j, int& out) {
    // Has to come before the signed test, because is_number_integer() is true for unsigned values
    // as well.
    if (j.is_number_unsigned()) {
        // Read as unsigned: a value above the signed 64-bit range must not wrap to a small one.
        const auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(v);
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // The range is tested before the cast, since converting a double that does not fit an int
        // is undefined behaviour.
        if (std::floor(d) != d || std::abs(d) >= 2147483648.0) return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

// Reads a record whose C++ type is known only by its type index. `out` must point to an object of
// exactly that type, as the field readers work on the bare pointer.
bool ReadRecordErased(std::type_index type, void* out, const nlohmann::json& j, ReadContext& ctx) {
    const TypeInfo* info = TypeRegistry::Get().FindByType(type);
    if (!info) {
        ctx.Error(std::string("record type ") + type.name() + " is not registered");
        return false;
    }
    return info->ReadObject(out, j, ctx);
}

namespace {
// Wants exactly `n` numbers. On failure `out` may be partly filled, so callers pass a local array
// and copy it to the field only on success.
bool ReadFloats(const nlohmann::json& j, float* out, std::size_t n, ReadContext& ctx,
                const char* what) {
    if (!j.is_array() || j.size() != n) {
        ctx.Error(std::string("expected ") + what + " as a list of " + std::to_string(n) +
                  " numbers, got " + JsonKind(j));
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            ctx.Error(std::string("expected ") + what + ": element " + std::to_string(i) + " is " +
                      JsonKind(j[i]));
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}
}  // namespace

}  // namespace Detail

bool FieldCodec<int>::Read(const nlohmann::json& j, int& out, ReadContext& ctx) {
    if (Detail::JsonToInt(j, out)) return true;
    // An integer that JsonToInt refused can only be out of range, so it gets its own message with
    // the value.
    if (j.is_number_integer())
        ctx.Error("integer " + j.dump() + " is out of range");
    else
        ctx.Error("expected an integer, got " + Detail::JsonKind(j));
    return false;
}

bool FieldCodec<float>::Read(const nlohmann::json& j, float& out, ReadContext& ctx) {
    // Integers pass as well: both 2 and 2.5 are valid for a float field.
    if (!j.is_number()) {
        ctx.Error("expected a number, got " + Detail::JsonKind(j));
        return false;
    }
    out = j.get<float>();
    return true;
}

bool FieldCodec<double>::Read(const nlohmann::json& j, double& out, ReadContext& ctx) {
    if (!j.is_number()) {
        ctx.Error("expected a number, got " + Detail::JsonKind(j));
        return false;
    }
    out = j.get<double>();
    return true;
}

bool FieldCodec<bool>::Read(const nlohmann::json& j, bool& out, ReadContext& ctx) {
    if (!j.is_boolean()) {
        ctx.Error("expected true or false, got " + Detail::JsonKind(j));
        return false;
    }
    out = j.get<bool>();
    return true;
}

bool FieldCodec<std::string>::Read(const nlohmann::json& j, std::string& out, ReadContext& ctx) {
    if (!j.is_string()) {
        ctx.Error("expected a string, got " + Detail::JsonKind(j));
        return false;
    }
    out = j.get<std::string>();
    return true;
}

bool FieldCodec<Vector2>::Read(const nlohmann::json& j, Vector2& out, ReadContext& ctx) {
    float v[2];
    if (!Detail::ReadFloats(j, v, 2, ctx, "a 2-vector")) return false;
    out = {v[0], v[1]};
    return true;
}

bool FieldCodec<Vector3>::Read(const nlohmann::json& j, Vector3& out, ReadContext& ctx) {
    float v[3];
    if (!Detail::ReadFloats(j, v, 3, ctx, "a 3-vector")) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

// Takes three Euler angles, converted as Instantiate does for a node's rotation; a list of four
// quaternion components is refused.
bool FieldCodec<Quaternion>::Read(const nlohmann::json& j, Quaternion& out, ReadContext& ctx) {
    float v[3];
    if (!Detail::ReadFloats(j, v, 3, ctx, "Euler angles")) return false;
    out = Math::Euler({v[0], v[1], v[2]});
    return true;
}

// Takes hex text or a list of 3 or 4 numbers. Alpha is 1 unless given, and `out` changes only on
// success.
bool FieldCodec<Color>::Read(const nlohmann::json& j, Color& out, ReadContext& ctx) {
    if (j.is_string()) {
        // "#RRGGBB" or "#RRGGBBAA"
        const std::string s = j.get<std::string>();
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        // The length decides about alpha: 7 characters for three channels, 9 for four.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {0, 0, 0, 1};
            bool ok = true;
            // Each step reads the two digits after position i. For "#FF8000", i = 0 gives FF =
            // 1.0, i = 2 gives 80 = 128/255, about 0.502, and i = 4 gives 00 = 0; i = 6 ends the
            // loop and alpha stays 1.
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                const int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
                if (hi < 0 || lo < 0) ok = false;
                c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                out = {c[0], c[1], c[2], c[3]};
                return true;
            }
        }
        ctx.Error("colour \"" + s + "\" is not #RRGGBB or #RRGGBBAA");
        return false;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {0, 0, 0, 1};
        if (!Detail::ReadFloats(j, c, j.size(), ctx, "a colour")) return false;
        // List values are fractions, not bytes: [255, 0, 0] is refused, [1, 0, 0] is full red.
        for (float v : c)
            if (v < 0 || v > 1) {
                ctx.Error("colour components must lie in 0..1");
                return false;
            }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    ctx.Error("expected a colour [r, g, b(, a)] or \"#RRGGBB(AA)\", got " + Detail::JsonKind(j));
    return false;
}

}  // namespace Engine

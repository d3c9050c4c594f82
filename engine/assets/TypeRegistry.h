// TypeRegistry: the component types and plain records (configuration structs) that data files
// may name, with their fields. A type registers once, usually from a static Reflect function:
//
//     struct PlayerCtrlData {
//         float SpeedV = 6;
//         static void Reflect(Engine::TypeBuilder<PlayerCtrlData>& t) { t.Field("SpeedV",
//         &PlayerCtrlData::SpeedV); }
//     };
//     TypeRegistry::Get().RegisterRecord<PlayerCtrlData>("PlayerCtrlData");
//
// Field types: int, float, bool, std::string, named enums (by value name), Vector2/3, Color,
// Quaternion (Euler degrees), std::vector<T>, std::map<int, T> (keys as decimal text),
// registered records, Ref<GameObject>/Ref<Transform>/Ref<Component type> (a path inside the
// template: {"ref": "Holder/Barbell"}) and AssetRef<T> (an asset path; templates included).
// Reading rejects unknown fields and values of the wrong kind with file, JSON path and reason.
// Components must be default-constructible without touching the scene: the loader builds a
// throw-away instance of each to check a template's values.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadError.h"
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Engine {

class TypeInfo;

/// Where a value is read from and where errors and deferred references go.
class ReadContext {
public:
    std::string File;
    LoadErrors* Errors = nullptr;
    /// Finds the template node at a reference path (relative to the current scope); -1 if none.
    std::function<int(std::string_view path)> ResolveNode;
    /// Checks that a template node has a component accepted by `accepts` (validation).
    std::function<bool(int node, const std::function<bool(const TypeInfo&)>& accepts)> NodeHas;
    /// The live object of a template node; unset while only validating.
    std::function<GameObject*(int node)> NodeObject;
    /// Assignments of references, run once every object of an instance exists.
    std::vector<std::function<void()>>* Fixups = nullptr;

    void Error(std::string reason) const {
        if (Errors) Errors->push_back({File, _path, std::move(reason)});
    }
    const std::string& Path() const { return _path; }

    /// Extends the JSON path for the lifetime of the guard.
    class Scope {
    public:
        Scope(ReadContext& ctx, std::string_view member) : _ctx(ctx), _saved(ctx._path.size()) {
            if (!ctx._path.empty()) ctx._path += '.';
            ctx._path += member;
        }
        Scope(ReadContext& ctx, std::size_t index) : _ctx(ctx), _saved(ctx._path.size()) {
            // Appended piece by piece: GCC 12 at -O2 warns falsely on "[" + std::string.
            ctx._path += '[';
            ctx._path += std::to_string(index);
            ctx._path += ']';
        }
        ~Scope() { _ctx._path.resize(_saved); }

    private:
        ReadContext& _ctx;
        std::size_t _saved;
    };

private:
    std::string _path;
};

struct FieldInfo {
    std::string Name;
    std::string Kind;  ///< human-readable value kind, for messages
    /// The name an editor shows for the field (empty: its own name); no effect on reading.
    std::string Label;
    std::function<bool(void* object, const nlohmann::json& value, ReadContext& ctx)> Read;
};

class TypeInfo {
public:
    std::string Name;
    std::type_index Type = typeid(void);
    bool IsComponent = false;
    std::vector<FieldInfo> Fields;
    /// Components: a new unattached instance.
    std::function<std::unique_ptr<Component>()> CreateComponent;
    /// Components: the address the fields are relative to.
    std::function<void*(Component*)> ComponentSelf;

    const FieldInfo* FindField(std::string_view name) const;
    /// Reads the members of a JSON object into `object` (of this type). Members named in
    /// `skip` are ignored (such as "type"); any other unknown member is an error.
    bool ReadObject(void* object, const nlohmann::json& json, ReadContext& ctx,
                    std::initializer_list<std::string_view> skip = {}) const;
    /// Whether instances of this component type are also of type T.
    template <typename T>
    bool IsA() const {
        return IsAImpl(typeid(T), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
    }

private:
    bool IsAImpl(std::type_index target, bool (*cast)(Component*)) const;
    mutable std::unordered_map<std::type_index, bool> _isACache;
};

template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    /// A field named `name`; members of base classes are accepted.
    template <typename F, typename B>
    requires std::is_base_of_v<B, T> TypeBuilder& Field(std::string name, F B::*member);
    /// Gives the field added last a display name for editors.
    TypeBuilder& Label(std::string label) {
        if (!_info.Fields.empty()) _info.Fields.back().Label = std::move(label);
        return *this;
    }

private:
    TypeInfo& _info;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();

    template <typename T>
    TypeBuilder<T> RegisterComponent(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        TypeInfo& info = Add(name, typeid(T), true);
        info.CreateComponent = [] { return std::unique_ptr<Component>(new T()); };
        info.ComponentSelf = [](Component* c) -> void* { return static_cast<T*>(c); };
        TypeBuilder<T> builder(info);
        if constexpr (requires { T::Reflect(builder); }) T::Reflect(builder);
        return builder;
    }

    /// A plain record; it can also be loaded as an asset whose "type" is `name`.
    template <typename T>
    TypeBuilder<T> RegisterRecord(std::string name) {
        TypeInfo& info = Add(name, typeid(T), false);
        TypeBuilder<T> builder(info);
        if constexpr (requires { T::Reflect(builder); }) T::Reflect(builder);
        AssetDatabase::RegisterLoader<T>(
            name, [this](const AssetSource& src, LoadErrors& errors) -> std::shared_ptr<T> {
                auto record = std::make_shared<T>();
                ReadContext ctx;
                ctx.File = src.AssetPath;
                ctx.Errors = &errors;
                const TypeInfo* ti = FindByType(typeid(T));
                if (!src.Json.is_object()) {
                    ctx.Error("expected a JSON object");
                    return nullptr;
                }
                ti->ReadObject(record.get(), src.Json, ctx, {"type"});
                return record;
            });
        return builder;
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* FindByType(std::type_index type) const;
    template <typename T>
    const TypeInfo* FindByType() const {
        return FindByType(typeid(T));
    }
    std::vector<const TypeInfo*> All() const;

private:
    TypeInfo& Add(const std::string& name, std::type_index type, bool component);
    std::vector<std::unique_ptr<TypeInfo>> _types;
};

// [SECTION] Field codecs

namespace Detail {
std::string JsonKind(const nlohmann::json& j);
/// An integral JSON number (3, or 3.0) that fits an int; false for any other value.
bool JsonToInt(const nlohmann::json& j, int& out);
bool ReadRecordErased(std::type_index type, void* out, const nlohmann::json& j, ReadContext& ctx);
}  // namespace Detail

template <typename T, typename Enable = void>
struct FieldCodec {
    // Any other class type is read as a registered record.
    static_assert(std::is_class_v<T>, "unsupported field type");
    static std::string Kind() { return "record"; }
    static bool Read(const nlohmann::json& j, T& out, ReadContext& ctx) {
        return Detail::ReadRecordErased(typeid(T), &out, j, ctx);
    }
};

template <>
struct FieldCodec<int> {
    static std::string Kind() { return "integer"; }
    static bool Read(const nlohmann::json& j, int& out, ReadContext& ctx);
};
template <>
struct FieldCodec<float> {
    static std::string Kind() { return "number"; }
    static bool Read(const nlohmann::json& j, float& out, ReadContext& ctx);
};
template <>
struct FieldCodec<double> {
    static std::string Kind() { return "number"; }
    static bool Read(const nlohmann::json& j, double& out, ReadContext& ctx);
};
template <>
struct FieldCodec<bool> {
    static std::string Kind() { return "boolean"; }
    static bool Read(const nlohmann::json& j, bool& out, ReadContext& ctx);
};
template <>
struct FieldCodec<std::string> {
    static std::string Kind() { return "string"; }
    static bool Read(const nlohmann::json& j, std::string& out, ReadContext& ctx);
};
template <>
struct FieldCodec<Vector2> {
    static std::string Kind() { return "2-vector"; }
    static bool Read(const nlohmann::json& j, Vector2& out, ReadContext& ctx);
};
template <>
struct FieldCodec<Vector3> {
    static std::string Kind() { return "3-vector"; }
    static bool Read(const nlohmann::json& j, Vector3& out, ReadContext& ctx);
};
template <>
struct FieldCodec<Color> {
    static std::string Kind() { return "colour"; }
    static bool Read(const nlohmann::json& j, Color& out, ReadContext& ctx);
};
template <>
struct FieldCodec<Quaternion> {
    static std::string Kind() { return "rotation (Euler degrees)"; }
    static bool Read(const nlohmann::json& j, Quaternion& out, ReadContext& ctx);
};

template <NamedEnum E>
struct FieldCodec<E> {
    static std::string Kind() { return "enumeration value name"; }
    static bool Read(const nlohmann::json& j, E& out, ReadContext& ctx) {
        if (!j.is_string()) {
            ctx.Error("expected an enumeration value name, got " + Detail::JsonKind(j));
            return false;
        }
        auto v = EnumFromName<E>(j.get<std::string>());
        if (!v) {
            std::string names;
            for (const auto& [value, name] : EnumTraits<E>::Entries)
                names += (names.empty() ? "" : ", ") + std::string(name);
            ctx.Error("unknown value \"" + j.get<std::string>() + "\" (expected one of " + names +
                      ")");
            return false;
        }
        out = *v;
        return true;
    }
};

template <typename T>
struct FieldCodec<std::vector<T>> {
    static std::string Kind() { return "list of " + FieldCodec<T>::Kind(); }
    static bool Read(const nlohmann::json& j, std::vector<T>& out, ReadContext& ctx) {
        if (!j.is_array()) {
            ctx.Error("expected a list, got " + Detail::JsonKind(j));
            return false;
        }
        out.clear();
        out.resize(j.size());  // sized first: references may point at elements
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            ReadContext::Scope s(ctx, i);
            ok = FieldCodec<T>::Read(j[i], out[i], ctx) && ok;
        }
        return ok;
    }
};

template <typename T>
struct FieldCodec<std::map<int, T>> {
    static std::string Kind() { return "map from integer to " + FieldCodec<T>::Kind(); }
    static bool Read(const nlohmann::json& j, std::map<int, T>& out, ReadContext& ctx) {
        if (!j.is_object()) {
            ctx.Error("expected an object keyed by integers, got " + Detail::JsonKind(j));
            return false;
        }
        out.clear();
        bool ok = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            ReadContext::Scope s(ctx, it.key());
            std::size_t used = 0;
            int key = 0;
            try {
                key = std::stoi(it.key(), &used);
            } catch (...) {
                used = 0;
            }
            if (used == 0 || used != it.key().size()) {
                ctx.Error("key \"" + it.key() + "\" is not an integer");
                ok = false;
                continue;
            }
            ok = FieldCodec<T>::Read(it.value(), out[key], ctx) && ok;
        }
        return ok;
    }
};

template <typename T>
struct FieldCodec<Ref<T>> {
    static std::string Kind() { return "reference"; }
    static bool Read(const nlohmann::json& j, Ref<T>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return true;
        }
        if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string() || j.size() != 1) {
            ctx.Error("expected a reference {\"ref\": \"path\"} or null, got " +
                      Detail::JsonKind(j));
            return false;
        }
        const std::string path = j["ref"].get<std::string>();
        const int node = ctx.ResolveNode ? ctx.ResolveNode(path) : -1;
        if (node < 0) {
            ctx.Error("dangling reference \"" + path + "\": no such object in the template");
            return false;
        }
        if constexpr (!std::is_same_v<T, GameObject> && !std::is_same_v<T, Transform>) {
            if (ctx.NodeHas &&
                !ctx.NodeHas(node, [](const TypeInfo& ti) { return ti.template IsA<T>(); })) {
                ctx.Error("dangling reference \"" + path +
                          "\": the object has no component of the field's type");
                return false;
            }
        }
        if (ctx.NodeObject && ctx.Fixups) {
            auto nodeObject = ctx.NodeObject;
            ctx.Fixups->push_back([&out, node, nodeObject] {
                GameObject* go = nodeObject(node);
                if (!go) return;
                if constexpr (std::is_same_v<T, GameObject>)
                    out = go;
                else if constexpr (std::is_same_v<T, Transform>)
                    out = &go->GetTransform();
                else
                    out = go->GetComponent<T>();
            });
        }
        return true;
    }
};

template <typename T>
struct FieldCodec<AssetRef<T>> {
    static std::string Kind() { return "asset path"; }
    static bool Read(const nlohmann::json& j, AssetRef<T>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return true;
        }
        if (!j.is_string()) {
            ctx.Error("expected an asset path, got " + Detail::JsonKind(j));
            return false;
        }
        LoadErrors errors;
        out = AssetDatabase::Load<T>(j.get<std::string>(), &errors);
        if (!out) {
            // The inner error keeps its file and field: the outer file alone does not say
            // what to fix.
            std::string why =
                errors.empty() ? std::string("cannot load") : errors.front().ToString();
            ctx.Error("asset \"" + j.get<std::string>() + "\" failed to load: " + why);
            return false;
        }
        return true;
    }
};

template <typename T>
template <typename F, typename B>
requires std::is_base_of_v<B, T> TypeBuilder<T>
&TypeBuilder<T>::Field(std::string name, F B::*member) {
    FieldInfo f;
    f.Name = std::move(name);
    f.Kind = FieldCodec<F>::Kind();
    F T::*m = member;
    f.Read = [m](void* object, const nlohmann::json& value, ReadContext& ctx) {
        return FieldCodec<F>::Read(value, static_cast<T*>(object)->*m, ctx);
    };
    _info.Fields.push_back(std::move(f));
    return *this;
}

}  // namespace Engine

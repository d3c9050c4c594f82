// UiMethods: the component operations a UI event may call by name, so that screens authored
// as templates can wire a button to a handler:
//     UiMethods::Register("BtnEvent_UpMuscleLevel", &MainPanel::BtnEvent_UpMuscleLevel);
// An operation takes nothing or one int, float, bool or string. A call finds the operation
// registered under its name for the target's type (or a base of it).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Engine {

/// The argument an authored call passes (or the event's own value when it has none).
struct UiArgument {
    enum class Kind { None, Int, Float, Bool, String };
    Kind Type = Kind::None;
    int Int = 0;
    float Float = 0;
    bool Bool = false;
    std::string String;

    static UiArgument From(int v) { return {Kind::Int, v, 0, false, {}}; }
    static UiArgument From(float v) { return {Kind::Float, 0, v, false, {}}; }
    static UiArgument From(bool v) { return {Kind::Bool, 0, 0, v, {}}; }
    static UiArgument From(std::string v) { return {Kind::String, 0, 0, false, std::move(v)}; }
};

class UiMethods {
public:
    template <typename T>
    static void Register(std::string name, void (T::*m)()) {
        Add(std::move(name), UiArgument::Kind::None,
            Caller<T>([m](T& t, const UiArgument&) { (t.*m)(); }));
    }
    template <typename T>
    static void Register(std::string name, void (T::*m)(int)) {
        Add(std::move(name), UiArgument::Kind::Int,
            Caller<T>([m](T& t, const UiArgument& a) { (t.*m)(a.Int); }));
    }
    template <typename T>
    static void Register(std::string name, void (T::*m)(float)) {
        Add(std::move(name), UiArgument::Kind::Float,
            Caller<T>([m](T& t, const UiArgument& a) { (t.*m)(a.Float); }));
    }
    template <typename T>
    static void Register(std::string name, void (T::*m)(bool)) {
        Add(std::move(name), UiArgument::Kind::Bool,
            Caller<T>([m](T& t, const UiArgument& a) { (t.*m)(a.Bool); }));
    }
    template <typename T>
    static void Register(std::string name, void (T::*m)(const std::string&)) {
        Add(std::move(name), UiArgument::Kind::String,
            Caller<T>([m](T& t, const UiArgument& a) { (t.*m)(a.String); }));
    }

    /// Whether an operation of that name is registered for some type.
    static bool Exists(std::string_view name);
    /// Calls the operation `name` on `target` with `arg` (an operation without a parameter
    /// ignores it). False when the target's type has no such operation.
    static bool Invoke(Component& target, std::string_view name, const UiArgument& arg);
    /// The same on the first component of `target` that has the operation.
    static bool Invoke(GameObject& target, std::string_view name, const UiArgument& arg);

private:
    using Call = std::function<bool(Component&, const UiArgument&)>;
    template <typename T, typename Fn>
    static Call Caller(Fn fn) {
        return [fn](Component& c, const UiArgument& a) {
            auto* t = dynamic_cast<T*>(&c);
            if (!t) return false;
            fn(*t, a);
            return true;
        };
    }
    static void Add(std::string name, UiArgument::Kind kind, Call call);
};

}  // namespace Engine

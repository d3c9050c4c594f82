// UiEvent: what a button click, a toggle change or an input field edit calls. It holds the
// calls authored in the template (a target component and the name of one of its registered
// operations, see UiMethods.h) and the listeners added by code; invoking it runs the authored
// calls in order, then the listeners in the order they were added. A call or listener that
// throws is logged and the others still run.
//
// In a template: "OnClick": [ { "target": { "ref": "../.." }, "method": "BtnEvent_Resurgence" },
//                             { "target": { "ref": "Panel" }, "method": "BtnEvent_UpdateTabs",
//                               "argument": 1 } ]
// A call without "argument" on an event with a value (a toggle's bool, an input field's text)
// passes that value when the operation takes one.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiMethods.h"

namespace Engine {

/// One authored call of a UI event: the operation is looked for on the components of the
/// target object, in their order.
struct UiCall {
    Ref<GameObject> Target;
    std::string Method;
    UiArgument Argument;
};

template <typename... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    std::vector<UiCall> Calls;

    /// Adds a listener; the id removes it again.
    std::uint64_t AddListener(Listener listener) {
        _listeners.push_back({++_nextId, std::move(listener)});
        return _nextId;
    }
    void RemoveListener(std::uint64_t id) {
        std::erase_if(_listeners, [id](const auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { _listeners.clear(); }
    std::size_t GetListenerCount() const { return _listeners.size(); }

    void Invoke(Args... args) {
        // Copies: a handler may add or remove listeners, or destroy the event's owner.
        const std::vector<UiCall> calls = Calls;
        const auto listeners = _listeners;
        for (const UiCall& call : calls) {
            GameObject* target = call.Target.Get();
            if (!target) continue;
            UiArgument arg = call.Argument;
            if constexpr (sizeof...(Args) == 1) {
                if (arg.Type == UiArgument::Kind::None) arg = ValueArgument(args...);
            }
            try {
                if (!UiMethods::Invoke(*target, call.Method, arg))
                    Log::Error(
                        "UI event: no component of '{}' has an operation \"{}\" taking this "
                        "argument",
                        target->GetPath(), call.Method);
            } catch (const std::exception& e) {
                // The call may have destroyed its target before it failed.
                const GameObject* alive = call.Target.Get();
                Log::Error("UI event handler {} of {} failed: {}", call.Method,
                           alive ? "'" + alive->GetPath() + "'" : std::string("a destroyed object"),
                           e.what());
            }
        }
        for (const auto& [id, fn] : listeners) {
            try {
                fn(args...);
            } catch (const std::exception& e) {
                Log::Error("UI event listener failed: {}", e.what());
            }
        }
    }

private:
    template <typename V>
    static UiArgument ValueArgument(const V& v) {
        using D = std::decay_t<V>;
        if constexpr (std::is_same_v<D, bool> || std::is_same_v<D, int> ||
                      std::is_same_v<D, float> || std::is_same_v<D, std::string>)
            return UiArgument::From(v);
        else
            return {};
    }

    std::vector<std::pair<std::uint64_t, Listener>> _listeners;
    std::uint64_t _nextId = 0;
};

/// Reads an authored call: {"target": {"ref": path}, "method": name, "argument": value}.
template <>
struct FieldCodec<UiCall> {
    static std::string Kind() { return "UI call"; }
    static bool Read(const nlohmann::json& j, UiCall& out, ReadContext& ctx);
};

}  // namespace Engine

namespace Engine {

/// A UI event field is written as the list of its authored calls.
template <typename... Args>
struct FieldCodec<UiEvent<Args...>> {
    static std::string Kind() { return "list of UI calls"; }
    static bool Read(const nlohmann::json& j, UiEvent<Args...>& out, ReadContext& ctx) {
        return FieldCodec<std::vector<UiCall>>::Read(j, out.Calls, ctx);
    }
};

}  // namespace Engine

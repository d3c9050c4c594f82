// EventHandler: a handler of the event bus, bound to a receiver object and one of its member
// functions. Two handlers made separately for the same receiver and member function are equal,
// which is how a listener unregisters: it builds a fresh handler and removes it.
//
//     EventHandler<std::any> h(this, &GameManager::OnGameWin);   // void OnGameWin(const any&)
//     EventHandler<std::any> g(this, &GameManager::OnGameStart); // void OnGameStart()
//
// A receiver that is an engine object (a component) is held by handle: once it is destroyed
// the handler no longer calls it.
#pragma once

#include <array>
#include <cstring>
#include <type_traits>
#include <typeindex>

#include "engine/core/Object.h"

namespace Brawnlane {

template <typename TArg>
class EventHandler {
public:
    /// A member function taking the payload.
    template <typename R>
    EventHandler(R* receiver, void (R::*operation)(const TArg&)) {
        Bind(receiver, operation, &CallWithArg<R>);
    }
    /// A member function that ignores the payload.
    template <typename R>
    EventHandler(R* receiver, void (R::*operation)()) {
        Bind(receiver, operation, &CallWithoutArg<R>);
    }
    /// A free function taking the payload; its identity is the function alone.
    explicit EventHandler(void (*function)(const TArg&))
        : _receiverId(nullptr), _operationType(typeid(function)), _invoke(&CallFree) {
        static_assert(sizeof(function) <= sizeof(_operation));
        std::memcpy(_operation.data(), &function, sizeof(function));
    }

    /// Calls the operation, unless its receiver was an engine object that has been destroyed.
    void operator()(const TArg& arg) const {
        if (IsAlive()) _invoke(*this, arg);
    }
    /// False once an engine-object receiver has been destroyed.
    bool IsAlive() const { return !_object || Engine::ObjectRegistry::Resolve(_object); }

    /// Same receiver object and same operation.
    bool operator==(const EventHandler& other) const {
        return _receiverId == other._receiverId && _object == other._object &&
               _operationType == other._operationType && _operation == other._operation;
    }

private:
    using Invoker = void (*)(const EventHandler&, const TArg&);
    // Large enough for a member function pointer on every ABI we build for.
    using OperationBytes = std::array<unsigned char, 2 * sizeof(void*)>;

    template <typename R, typename Op>
    void Bind(R* receiver, Op operation, Invoker invoke) {
        static_assert(sizeof(Op) <= sizeof(OperationBytes));
        _receiver = static_cast<void*>(receiver);
        // The most derived address, so handlers made through different base pointers of one
        // object compare equal.
        if constexpr (std::is_polymorphic_v<R>)
            _receiverId = dynamic_cast<const void*>(receiver);
        else
            _receiverId = receiver;
        if constexpr (std::is_base_of_v<Engine::Object, R>)
            if (receiver) _object = static_cast<const Engine::Object*>(receiver)->GetHandle();
        _operationType = typeid(Op);
        std::memcpy(_operation.data(), &operation, sizeof(Op));
        _invoke = invoke;
    }

    template <typename R>
    static void CallWithArg(const EventHandler& h, const TArg& arg) {
        void (R::*op)(const TArg&);
        std::memcpy(&op, h._operation.data(), sizeof(op));
        (static_cast<R*>(h._receiver)->*op)(arg);
    }
    template <typename R>
    static void CallWithoutArg(const EventHandler& h, const TArg&) {
        void (R::*op)();
        std::memcpy(&op, h._operation.data(), sizeof(op));
        (static_cast<R*>(h._receiver)->*op)();
    }
    static void CallFree(const EventHandler& h, const TArg& arg) {
        void (*fn)(const TArg&);
        std::memcpy(&fn, h._operation.data(), sizeof(fn));
        fn(arg);
    }

    void* _receiver = nullptr;
    const void* _receiverId = nullptr;
    Engine::ObjectHandle _object;
    std::type_index _operationType = typeid(void);
    OperationBytes _operation{};
    Invoker _invoke = nullptr;
};

}  // namespace Brawnlane

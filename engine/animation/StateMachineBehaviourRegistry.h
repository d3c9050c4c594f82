// StateMachineBehaviourRegistry: the behaviour types that animator controllers may name, by
// type name. The game registers its behaviours at start-up; a controller may be loaded before
// that, because names are resolved only when an animator is created (an unknown name is
// logged there, and reported by the asset check).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/animation/StateMachineBehaviour.h"

namespace Engine {

class StateMachineBehaviourRegistry {
public:
    using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

    /// Registers (or replaces) the factory of a behaviour type.
    static void Register(std::string name, Factory factory);
    template <typename T>
    static void Register(std::string name) {
        static_assert(std::is_base_of_v<StateMachineBehaviour, T>);
        Register(std::move(name), [] { return std::make_unique<T>(); });
    }
    /// Removes a registration (tests); false when there was none.
    static bool Unregister(std::string_view name);
    static bool IsRegistered(std::string_view name);
    /// A new instance, or null when nobody registered the name.
    static std::unique_ptr<StateMachineBehaviour> Create(std::string_view name);
    static std::vector<std::string> Names();
};

}  // namespace Engine

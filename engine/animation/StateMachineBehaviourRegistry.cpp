/*
 * Keeps one process-wide map from type name to factory and creates behaviours from it by name,
 * answering an unknown name with false or null instead of an error.
 */
#include "engine/animation/StateMachineBehaviourRegistry.h"

#include <map>

#include "engine/animation/Animator.h"

namespace Engine {

namespace {

// Built on first use, so registrations made during static initialisation find it ready. The
// transparent std::less<> allows lookups by string_view without building a std::string.
std::map<std::string, StateMachineBehaviourRegistry::Factory, std::less<>>& Factories() {
    static std::map<std::string, StateMachineBehaviourRegistry::Factory, std::less<>> factories;
    return factories;
}

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
    return Animator::StringToHash(name) == ShortNameHash;
}

void StateMachineBehaviourRegistry::Register(std::string name, Factory factory) {
    Factories().insert_or_assign(std::move(name), std::move(factory));
}

bool StateMachineBehaviourRegistry::Unregister(std::string_view name) {
    auto& f = Factories();
    auto it = f.find(name);
    if (it == f.end()) return false;
    f.erase(it);
    return true;
}

bool StateMachineBehaviourRegistry::IsRegistered(std::string_view name) {
    return Factories().find(name) != Factories().end();
}

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviourRegistry::Create(
    std::string_view name) {
    auto& f = Factories();
    auto it = f.find(name);
    // Calling an empty std::function throws, so a name registered with one gives null, just as an
    // unknown name does.
    if (it == f.end() || !it->second) return nullptr;
    return it->second();
}

std::vector<std::string> StateMachineBehaviourRegistry::Names() {
    std::vector<std::string> out;
    for (const auto& [name, factory] : Factories())
        out.push_back(name);
    return out;
}

}  // namespace Engine

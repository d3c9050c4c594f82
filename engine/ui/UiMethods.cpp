/*
 * Keeps the operations that UI events call by name in one shared list and finds the one to run on
 * a target. Registering appends an entry; invoking on a component scans the entries of that name,
 * and invoking on an object tries its components in order until one accepts.
 */
#include "engine/ui/UiMethods.h"

#include <algorithm>
#include <vector>

namespace Engine {

namespace {
struct Entry {
    std::string Name;
    UiArgument::Kind Kind;
    std::function<bool(Component&, const UiArgument&)> Call;
};
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}
}  // namespace

void UiMethods::Add(std::string name, UiArgument::Kind kind, Call call) {
    Entries().push_back({std::move(name), kind, std::move(call)});
}

bool UiMethods::Exists(std::string_view name) {
    const auto& e = Entries();
    return std::any_of(e.begin(), e.end(), [name](const Entry& x) { return x.Name == name; });
}

bool UiMethods::Invoke(Component& target, std::string_view name, const UiArgument& arg) {
    // The latest registration wins (a type registered again replaces its earlier entry); an
    // operation taking the argument's kind is preferred over one taking nothing.
    const auto& entries = Entries();
    // For a bool argument, pass 0 tries the entries taking a bool and pass 1 those without a
    // parameter, which drop the value. An argument of kind None matches only in pass 1.
    for (int pass = 0; pass < 2; ++pass)
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (it->Name != name) continue;
            const bool fits = pass == 0 ? it->Kind == arg.Type && arg.Type != UiArgument::Kind::None
                                        : it->Kind == UiArgument::Kind::None;
            // Call returns false when the component is not of the registered type, so the scan
            // moves on to the same name registered for another type.
            if (fits && it->Call(target, arg)) return true;
        }
    return false;
}

bool UiMethods::Invoke(GameObject& target, std::string_view name, const UiArgument& arg) {
    // Components are held by handle and resolved just before use; one that no longer resolves is
    // skipped.
    std::vector<ObjectHandle> handles;
    for (std::size_t i = 0; i < target.GetComponentCount(); ++i)
        handles.push_back(target.GetComponentAt(i).GetHandle());
    for (ObjectHandle h : handles)
        if (auto* c = static_cast<Component*>(ObjectRegistry::Resolve(h));
            c && Invoke(*c, name, arg))
            return true;
    return false;
}

}  // namespace Engine

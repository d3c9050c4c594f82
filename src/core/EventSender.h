// EventSender: a publish/subscribe table from keys to ordered lists of handlers, with one
// payload argument. Sends are synchronous and call the handlers in registration order. A send
// uses the list as it was when the send began: handlers added or removed meanwhile (by a handler
// of that send, say) take effect from the next send. A handler that throws ends the send and
// the exception reaches the sender.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "src/core/EventHandler.h"

namespace Brawnlane {

template <typename TKey, typename TArg>
class EventSender {
public:
    using Handler = EventHandler<TArg>;
    using HandlerList = std::vector<Handler>;

    /// Key -> its handlers. A key is present exactly while it has at least one handler. The
    /// lists are shared with sends in progress and replaced, never changed, while shared.
    std::unordered_map<TKey, std::shared_ptr<HandlerList>> dict;

    /// Appends the handler to the key's list; registering twice means being called twice.
    void AddListener(const TKey& key, const Handler& handler) {
        auto it = dict.find(key);
        if (it == dict.end()) {
            dict.emplace(key, std::make_shared<HandlerList>(1, handler));
            return;
        }
        Writable(it->second).push_back(handler);
    }

    /// Removes every registration of the handler (all copies); the key goes with its last one.
    void RemoveListener(const TKey& key, const Handler& handler) {
        auto it = dict.find(key);
        if (it == dict.end()) return;
        if (std::find(it->second->begin(), it->second->end(), handler) == it->second->end()) return;
        HandlerList& list = Writable(it->second);
        std::erase(list, handler);
        if (list.empty()) dict.erase(it);
    }

    /// Calls each handler of the key with the payload; nothing when the key has none.
    void SendMessage(const TKey& key, const TArg& arg) {
        auto it = dict.find(key);
        if (it == dict.end()) return;
        const std::shared_ptr<const HandlerList> snapshot = it->second;
        bool sawDead = false;
        for (const Handler& h : *snapshot) {
            if (h.IsAlive())
                h(arg);
            else
                sawDead = true;
        }
        if (sawDead) DropDead(key);
    }

    bool HasKey(const TKey& key) const { return dict.contains(key); }
    /// Registrations of the key, copies included.
    std::size_t HandlerCount(const TKey& key) const {
        auto it = dict.find(key);
        return it == dict.end() ? 0 : it->second->size();
    }

private:
    // Copy-on-write: a list a send is walking is copied before it changes.
    static HandlerList& Writable(std::shared_ptr<HandlerList>& list) {
        if (list.use_count() > 1) list = std::make_shared<HandlerList>(*list);
        return *list;
    }

    // Handlers of destroyed components that never unregistered are dropped, so the table does
    // not keep dead receivers.
    void DropDead(const TKey& key) {
        auto it = dict.find(key);
        if (it == dict.end()) return;
        HandlerList& list = Writable(it->second);
        std::erase_if(list, [](const Handler& h) { return !h.IsAlive(); });
        if (list.empty()) dict.erase(it);
    }
};

}  // namespace Brawnlane

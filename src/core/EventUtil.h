// EventUtil: the game's one event bus, a process-wide EventSender keyed by any enumeration value
// (EventEnum, EventUIEnum) with an untyped payload. An absent payload is an empty std::any.
// Registrations survive level loads; the table is never cleared. Main thread only.
//
//     EventUtil::AddListener(EventEnum::GameWin, this, &GameManager::OnGameWin);
//     EventUtil::SendMessage(EventEnum::GameWin, finishPoint);        // payload: Vector3
//     EventUtil::RemoveListener(EventEnum::GameWin, this, &GameManager::OnGameWin);
#pragma once

#include <any>
#include <type_traits>
#include <utility>

#include "src/core/EventHandler.h"
#include "src/core/EventKey.h"
#include "src/core/EventSender.h"

namespace Brawnlane {

class EventUtil {
public:
    using Sender = EventSender<EventKey, std::any>;
    using Handler = EventHandler<std::any>;

    /// The single table (`sender`), created on first use.
    static Sender& GetSender();

    template <typename E>
    requires std::is_enum_v<E>
    static void AddListener(E eventType, const Handler& eventHandler) {
        GetSender().AddListener(EventKey(eventType), eventHandler);
    }
    template <typename E, typename R, typename Op>
    requires std::is_enum_v<E>
    static void AddListener(E eventType, R* receiver, Op operation) {
        AddListener(eventType, Handler(receiver, operation));
    }

    template <typename E>
    requires std::is_enum_v<E>
    static void RemoveListener(E eventType, const Handler& eventHandler) {
        GetSender().RemoveListener(EventKey(eventType), eventHandler);
    }
    template <typename E, typename R, typename Op>
    requires std::is_enum_v<E>
    static void RemoveListener(E eventType, R* receiver, Op operation) {
        RemoveListener(eventType, Handler(receiver, operation));
    }

    /// Sends with no payload (an empty std::any).
    template <typename E>
    requires std::is_enum_v<E>
    static void SendMessage(E eventType) {
        GetSender().SendMessage(EventKey(eventType), std::any{});
    }
    template <typename E>
    requires std::is_enum_v<E>
    static void SendMessage(E eventType, const std::any& eventArg) {
        GetSender().SendMessage(EventKey(eventType), eventArg);
    }
};

}  // namespace Brawnlane

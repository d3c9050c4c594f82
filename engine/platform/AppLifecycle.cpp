/*
 * Translates SDL events into life-cycle events and hands each one to the subscribers in the order
 * they subscribed. Dispatch updates the background flag first and then calls the handlers; App's
 * loop reads that flag to decide whether a frame runs. Flag and subscribers live in one static
 * state that has no lock.
 */
#include "engine/platform/AppLifecycle.h"

#include <SDL.h>

#include <exception>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {

struct Subscriber {
    int Id;
    AppLifecycle::Handler Call;
};

struct LifecycleState {
    std::vector<Subscriber> Handlers;
    // Only counts up, so the id of a removed subscriber is not given to a later one.
    int NextId = 1;
    bool Background = false;
};

LifecycleState& State() {
    static LifecycleState s;
    return s;
}

const char* NameOf(AppLifecycleEvent e) {
    switch (e) {
        case AppLifecycleEvent::WillEnterBackground:
            return "entering the background";
        case AppLifecycleEvent::DidEnterForeground:
            return "back in the foreground";
        case AppLifecycleEvent::Terminating:
            return "terminating";
        case AppLifecycleEvent::LowMemory:
            return "low on memory";
        case AppLifecycleEvent::FocusLost:
            return "without the focus";
        case AppLifecycleEvent::FocusGained:
            return "focused again";
    }
    return "?";
}

}  // namespace

int AppLifecycle::Subscribe(Handler handler) {
    const int id = State().NextId++;
    State().Handlers.push_back({id, std::move(handler)});
    return id;
}

void AppLifecycle::Unsubscribe(int id) {
    // An unknown or already removed id changes nothing.
    std::erase_if(State().Handlers, [id](const Subscriber& s) { return s.Id == id; });
}

void AppLifecycle::Dispatch(AppLifecycleEvent event) {
    Log::Info("app {}", NameOf(event));
    // The state changes before any handler runs, so a handler that asks IsInBackground gets the
    // new answer.
    switch (event) {
        case AppLifecycleEvent::WillEnterBackground:
            State().Background = true;
            break;
        case AppLifecycleEvent::DidEnterForeground:
            State().Background = false;
            break;
        case AppLifecycleEvent::Terminating:
            break;
        case AppLifecycleEvent::LowMemory:
            AssetDatabase::ClearCache();
            break;
        case AppLifecycleEvent::FocusLost:
        case AppLifecycleEvent::FocusGained:
            break;
    }
    // A handler may subscribe or unsubscribe others: walk a copy, skipping the removed.
    const std::vector<Subscriber> handlers = State().Handlers;
    // With handlers 1, 2 and 3, if 1 removes 2 and adds 4, then 1 and 3 are called; 4 waits for
    // the next event.
    for (const Subscriber& s : handlers) {
        const auto& live = State().Handlers;
        if (std::none_of(live.begin(), live.end(),
                         [&](const Subscriber& l) { return l.Id == s.Id; }))
            continue;
        // One handler's std::exception is logged and the remaining handlers still get the event.
        try {
            s.Call(event);
        } catch (const std::exception& e) {
            Log::Error("life-cycle handler failed ({}): {}", NameOf(event), e.what());
        }
    }
}

bool AppLifecycle::IsInBackground() {
    return State().Background;
}

void AppLifecycle::Reset() {
    // Subscribers stay: App::Run calls this after the setup, which may already have added
    // handlers.
    State().Background = false;
}

std::optional<AppLifecycleEvent> AppLifecycle::FromSdl(const SDL_Event& e) {
    switch (e.type) {
        case SDL_APP_WILLENTERBACKGROUND:
            return AppLifecycleEvent::WillEnterBackground;
        case SDL_APP_DIDENTERFOREGROUND:
            return AppLifecycleEvent::DidEnterForeground;
        case SDL_APP_TERMINATING:
            return AppLifecycleEvent::Terminating;
        case SDL_APP_LOWMEMORY:
            return AppLifecycleEvent::LowMemory;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                // Minimizing counts as losing the focus, not as entering the background, so frames
                // go on running.
                case SDL_WINDOWEVENT_MINIMIZED:
                    return AppLifecycleEvent::FocusLost;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    return AppLifecycleEvent::FocusGained;
                default:
                    return std::nullopt;
            }
        default:
            // Events with no life-cycle meaning give an empty result, leaving the caller nothing
            // to dispatch.
            return std::nullopt;
    }
}

}  // namespace Engine

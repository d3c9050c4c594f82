// AppLifecycle: what the operating system tells the app about its life, on a phone and on the
// desktop alike. Sent to the background, the app stops running frames (game time stands still
// and nothing is drawn) until it comes back; that is the moment to save anything not yet
// saved, because a phone may end a background app without another word. On low memory the
// engine drops its asset cache (assets in use stay loaded; the rest load again when next
// asked for). Handlers run on the main thread, between frames: the backends take the events
// from SDL's queue at the start of a frame, never from the thread that raised them.
// A window losing its focus or being minimised is told too (frames go on): a game pauses
// then, as it does for the background, and the desktop tries the phone's case that way.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

union SDL_Event;

namespace Engine {

enum class AppLifecycleEvent {
    WillEnterBackground,  ///< about to be hidden (phone: another app, home, screen off)
    DidEnterForeground,   ///< visible and running again
    Terminating,          ///< about to be ended by the system; no further frame runs
    LowMemory,            ///< the system is short of memory
    FocusLost,            ///< the window lost the keyboard focus or was minimised (still running)
    FocusGained,          ///< the window has the focus again
};

class AppLifecycle {
public:
    using Handler = std::function<void(AppLifecycleEvent)>;

    /// Adds a handler, called after the engine's own handling; the id removes it.
    static int Subscribe(Handler handler);
    static void Unsubscribe(int id);
    /// Handles `event` on the main thread: the engine's part, then every handler in the order
    /// they subscribed. A handler that throws is logged and the others still run.
    static void Dispatch(AppLifecycleEvent event);
    /// True between WillEnterBackground and DidEnterForeground.
    static bool IsInBackground();
    /// Clears the background state (a new app starts in the foreground).
    static void Reset();

    /// The life-cycle event an SDL event stands for, if any.
    static std::optional<AppLifecycleEvent> FromSdl(const SDL_Event& e);
};

}  // namespace Engine

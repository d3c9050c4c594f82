/*
 * Runs the app without a window, using only SDL's event queue, which BeginFrame empties and passes
 * on as life-cycle events. If the queue cannot start, frames simply run on.
 */
#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/AppBackend.h"
#include "engine/platform/AppLifecycle.h"

namespace Engine {

bool HeadlessBackend::Init(const AppInfo&, const AppOptions&, std::string&) {
    // Without the event queue the run still works; it only misses outside requests.
    _eventsUp = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    if (!_eventsUp)
        Log::Warning("no SDL event queue ({}): life-cycle events are not seen", SDL_GetError());
    return true;
}

bool HeadlessBackend::BeginFrame() {
    if (!_eventsUp) return true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The loop goes on after a quit request, so events queued behind it are still dispatched
        // before the frame is refused.
        if (e.type == SDL_QUIT || e.type == SDL_APP_TERMINATING) _quit = true;
        if (const auto event = AppLifecycle::FromSdl(e)) AppLifecycle::Dispatch(*event);
    }
    return !_quit;
}

void HeadlessBackend::WaitInBackground() {
    // With a null pointer SDL leaves the event queued, so a later BeginFrame still receives it.
    if (_eventsUp) SDL_WaitEventTimeout(nullptr, 100);
}

void HeadlessBackend::Shutdown() {
    if (_eventsUp) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    _eventsUp = false;
}

}  // namespace Engine

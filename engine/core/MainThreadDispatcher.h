// A thread-safe queue of actions that the frame loop drains once per frame on the main
// thread: callbacks that arrive on other threads (the ad service's listeners) post here.
#pragma once

#include <cstddef>
#include <functional>

namespace Engine {

class MainThreadDispatcher {
public:
    /// Queues an action; callable from any thread.
    static void Post(std::function<void()> action);
    /// Runs every action queued so far, in order (main thread; the frame loop calls it).
    /// Actions posted while draining run at the next drain. Returns how many ran.
    static std::size_t Drain();
    static std::size_t PendingCount();
    /// Drops everything queued (tests, shutdown).
    static void Clear();
};

}  // namespace Engine

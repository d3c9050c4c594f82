/*
 * Actions from any thread gather in one vector behind a mutex, and Drain takes the whole batch out
 * before running it.
 */
#include "engine/core/MainThreadDispatcher.h"

#include <mutex>
#include <vector>

#include "engine/core/Log.h"

namespace Engine {

namespace {
struct Queue {
    std::mutex Mutex;
    std::vector<std::function<void()>> Actions;
};
Queue& Q() {
    static Queue q;
    return q;
}
}  // namespace

void MainThreadDispatcher::Post(std::function<void()> action) {
    std::lock_guard lock(Q().Mutex);
    Q().Actions.push_back(std::move(action));
}

std::size_t MainThreadDispatcher::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(Q().Mutex);
        // Swapping under the lock and running outside it lets an action call Post without
        // deadlocking on the mutex. What it posts lands in the emptied queue.
        batch.swap(Q().Actions);
    }
    for (auto& a : batch) {
        try {
            a();
        } catch (const std::exception& e) {
            Log::Error("main-thread action failed: {}", e.what());
        }
    }
    return batch.size();
}

std::size_t MainThreadDispatcher::PendingCount() {
    std::lock_guard lock(Q().Mutex);
    return Q().Actions.size();
}

void MainThreadDispatcher::Clear() {
    std::lock_guard lock(Q().Mutex);
    Q().Actions.clear();
}

}  // namespace Engine

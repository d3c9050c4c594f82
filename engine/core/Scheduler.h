// The scene's routines and one-shot timers. Records are kept in start order and never moved
// while a frame phase walks them, so routines may start, stop and destroy things (their own
// owner included) while they run; dead records are swept after each phase.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {

class Component;

struct CoroutineRecord {
    std::uint64_t Id = 0;
    ObjectHandle Owner;
    Routine::Handle Root;
    std::coroutine_handle<> Current;
    WaitKind Wait = WaitKind::None;
    double WakeTime = 0;
    std::uint64_t RegisteredFrame = 0;
    std::function<bool()> Predicate;
    bool Running = false;
    bool Stopped = false;
    bool Failed = false;
};

class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    CoroutineHandle Start(Component& owner, Routine routine);
    void Stop(CoroutineHandle handle);
    void StopAllOf(const Component& owner);
    bool IsRunning(CoroutineHandle handle) const;
    std::size_t RunningCount() const;

    TimerHandle Invoke(Component& owner, std::function<void()> action, float seconds);
    void CancelInvoke(TimerHandle handle);
    void CancelAllInvokesOf(const Component& owner);
    bool IsInvoking(const Component& owner) const;

    /// Resumes routines waiting a frame, seconds or a condition (after Update).
    void ResumeFrameWaits();
    /// Resumes routines waiting for the end of the frame (after rendering).
    void ResumeEndOfFrame();
    /// Fires due timers (after the routines).
    void FireTimers();

    /// Ends everything (scene shutdown).
    void Clear();

private:
    struct Timer {
        std::uint64_t Id = 0;
        ObjectHandle Owner;
        double Due = 0;
        std::function<void()> Action;
        bool Cancelled = false;
    };

    void Resume(CoroutineRecord& record);
    void Kill(CoroutineRecord& record);
    void Sweep();

    std::vector<std::unique_ptr<CoroutineRecord>> _records;
    std::vector<std::unique_ptr<CoroutineRecord>> _freeRecords;  // reused by Start
    std::vector<Timer> _timers;
    std::uint64_t _nextId = 1;
    int _walking = 0;  // > 0 while a phase iterates the records
};

}  // namespace Engine

// Routine: a resumable routine (C++20 coroutine) owned by a component and resumed by its
// scene's frame loop. Inside one:
//     co_await NextFrame{};        // resumes on the next frame, after Update
//     co_await Seconds{0.5f};      // on the first frame after 0.5 s of game time
//     co_await EndOfFrame{};       // after this frame's rendering
//     co_await Until{[&]{ return done; }};   // on the first frame the condition holds
//     co_await OtherRoutine();     // runs a nested routine to its end
// A routine started with Component::StartCoroutine runs at once up to its first wait.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace Engine {

enum class WaitKind { None, NextFrame, Seconds, EndOfFrame, Until };

/// Scheduler-side state of one started routine (the whole chain of nested routines).
struct CoroutineRecord;

class Routine {
public:
    struct promise_type {
        CoroutineRecord* Record = nullptr;
        std::coroutine_handle<promise_type> Parent;

        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from a recycling allocator, so routines started often (pooled objects'
        // lifetimes) allocate nothing once warmed up.
        static void* operator new(std::size_t size);
        static void operator delete(void* ptr, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() { return std::exchange(_handle, {}); }

    // Awaiting a routine from another runs it as a nested routine.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

namespace Detail {
void SetWait(CoroutineRecord* record, std::coroutine_handle<> current, WaitKind kind,
             double seconds, std::function<bool()> predicate);
}

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        Detail::SetWait(h.promise().Record, h, WaitKind::NextFrame, 0, {});
    }
    void await_resume() const noexcept {}
};

struct Seconds {
    float Value = 0;
    explicit Seconds(float seconds) : Value(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        Detail::SetWait(h.promise().Record, h, WaitKind::Seconds, Value, {});
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        Detail::SetWait(h.promise().Record, h, WaitKind::EndOfFrame, 0, {});
    }
    void await_resume() const noexcept {}
};

struct Until {
    std::function<bool()> Predicate;
    explicit Until(std::function<bool()> predicate) : Predicate(std::move(predicate)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        Detail::SetWait(h.promise().Record, h, WaitKind::Until, 0, std::move(Predicate));
    }
    void await_resume() const noexcept {}
};

/// Names a started routine so it can be stopped; empty when it could not start.
struct CoroutineHandle {
    std::uint64_t Id = 0;
    explicit operator bool() const { return Id != 0; }
    bool operator==(const CoroutineHandle&) const = default;
};

/// Names a pending Invoke timer.
struct TimerHandle {
    std::uint64_t Id = 0;
    explicit operator bool() const { return Id != 0; }
    bool operator==(const TimerHandle&) const = default;
};

}  // namespace Engine

/*
 * Runs coroutine routines and one-shot timers against the frame clock. Start runs a routine at
 * once up to its first wait; SetWait notes in its record what it waits for, and the frame phases
 * resume the innermost suspended coroutine once that is due. A nested routine that ends normally
 * hands control straight back to the one awaiting it. The walking count holds Sweep back while
 * records or timers are iterated, so stopped records and cancelled timers keep their places until
 * the outermost walk ends.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {

namespace {
// Game time is summed from frame deltas: allow for rounding when a wait is due.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// [SECTION] Routine plumbing

namespace {
// Size classes of 64 bytes up to 2 KiB; larger frames go to the global heap. Main thread only.
constexpr std::size_t kFrameClass = 64;
constexpr std::size_t kFrameClasses = 32;
std::vector<void*>& FreeFrames(std::size_t cls) {
    // Never destroyed: the blocks stay reachable until the process ends.
    static auto* lists = new std::vector<void*>[kFrameClasses];
    return lists[cls];
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    // Rounds up to whole 64-byte classes: 130 bytes give class 3 and a 192-byte block. 1984 bytes
    // still fit class 31; from 1985 on the request goes to the global heap.
    const std::size_t cls = (size + kFrameClass - 1) / kFrameClass;
    if (cls >= kFrameClasses) return ::operator new(size);
    auto& list = FreeFrames(cls);
    if (!list.empty()) {
        void* p = list.back();
        list.pop_back();
        return p;
    }
    return ::operator new(cls* kFrameClass);
}

void Routine::promise_type::operator delete(void* ptr, std::size_t size) noexcept {
    // Must give the same class as operator new did, because the block itself does not record it.
    const std::size_t cls = (size + kFrameClass - 1) / kFrameClass;
    if (cls >= kFrameClasses) {
        ::operator delete(ptr);
        return;
    }
    FreeFrames(cls).push_back(ptr);
}

// Runs when a routine has ended. With a parent to continue, control jumps straight into it and
// Current follows. Without one, or after a failure, the noop handle returns control to Resume,
// which then ends the record.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.Parent && p.Record && !p.Record->Failed) {
        p.Record->Current = p.Parent;
        return p.Parent;
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("routine stopped by an exception: {}", e.what());
    } catch (...) {
        Log::Error("routine stopped by an unknown exception");
    }
    // Keeps FinalAwaiter from continuing the parent, so an exception in a nested routine ends the
    // whole chain instead of reaching the code that awaits it.
    if (Record) Record->Failed = true;
}

// One record serves a whole chain of nested routines, with Current at the innermost. Returning the
// child's handle starts it at once, within the same phase.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& child = _handle.promise();
    child.Record = parent.promise().Record;
    child.Parent = parent;
    if (child.Record) child.Record->Current = _handle;
    return _handle;
}

void Detail::SetWait(CoroutineRecord* record, std::coroutine_handle<> current, WaitKind kind,
                     double seconds, std::function<bool()> predicate) {
    if (!record) return;
    record->Current = current;
    record->Wait = kind;
    // ResumeFrameWaits skips records registered in the current frame, so even a wait of zero
    // seconds lasts until a later one.
    record->RegisteredFrame = Time::FrameCount();
    record->WakeTime = Time::FrameTime() + seconds;
    record->Predicate = std::move(predicate);
}

// [SECTION] Routines

Scheduler::~Scheduler() {
    Clear();
}

CoroutineHandle Scheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    std::unique_ptr<CoroutineRecord> rec;
    if (!_freeRecords.empty()) {
        rec = std::move(_freeRecords.back());
        _freeRecords.pop_back();
        *rec = CoroutineRecord{};
    } else {
        rec = std::make_unique<CoroutineRecord>();
    }
    rec->Id = _nextId++;
    rec->Owner = owner.GetHandle();
    rec->Root = routine.Release();
    rec->Root.promise().Record = rec.get();
    rec->Current = rec->Root;
    CoroutineRecord* r = rec.get();
    _records.push_back(std::move(rec));
    // Copied before the routine runs: if it ends in its first run, Sweep moves the record to the
    // free list.
    const CoroutineHandle handle{r->Id};
    ++_walking;  // the record must not move while it runs
    Resume(*r);
    --_walking;
    if (_walking == 0) Sweep();
    return handle;
}

void Scheduler::Resume(CoroutineRecord& r) {
    if (r.Stopped) return;
    // Reset before resuming, because the routine sets its next wait while it runs.
    r.Wait = WaitKind::None;
    r.Predicate = nullptr;
    // While this is set, Kill only marks the record, so a routine that stops itself runs on to its
    // next suspension and its frame is destroyed below.
    r.Running = true;
    r.Current.resume();
    r.Running = false;
    if (r.Failed || r.Root.done()) r.Stopped = true;
    if (r.Stopped) Kill(r);
}

void Scheduler::Kill(CoroutineRecord& r) {
    r.Stopped = true;
    if (r.Running) return;  // destroyed once it suspends
    if (r.Root) {
        r.Root.destroy();  // nested routines die with the frames that await them
        // Emptied so that a second Kill does not destroy the frame again.
        r.Root = {};
    }
    r.Predicate = nullptr;
}

// A handle whose routine has been swept matches nothing: records are reused, but each Start gives
// a new id.
void Scheduler::Stop(CoroutineHandle handle) {
    for (auto& r : _records)
        if (r->Id == handle.Id) {
            Kill(*r);
            break;
        }
    if (_walking == 0) Sweep();
}

void Scheduler::StopAllOf(const Component& owner) {
    const ObjectHandle h = owner.GetHandle();
    for (auto& r : _records)
        if (r->Owner == h && !r->Stopped) Kill(*r);
    if (_walking == 0) Sweep();
}

// False from the moment the routine is marked stopped, even while its code still runs towards its
// next suspension.
bool Scheduler::IsRunning(CoroutineHandle handle) const {
    for (const auto& r : _records)
        if (r->Id == handle.Id) return !r->Stopped;
    return false;
}

std::size_t Scheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(_records.begin(), _records.end(), [](const auto& r) { return !r->Stopped; }));
}

void Scheduler::ResumeFrameWaits() {
    const std::uint64_t frame = Time::FrameCount();
    const double now = Time::FrameTime();
    ++_walking;
    // The count is fixed up front, so routines started during the walk wait for a later pass. The
    // vector may grow meanwhile, but r refers to the record itself, which stays put.
    for (std::size_t i = 0, n = _records.size(); i < n; ++i) {
        CoroutineRecord& r = *_records[i];
        if (r.Stopped || r.Running || r.RegisteredFrame >= frame) continue;
        if (!ObjectRegistry::Resolve(r.Owner)) {
            Kill(r);
            continue;
        }
        bool due = false;
        switch (r.Wait) {
            case WaitKind::NextFrame:
                due = true;
                break;
            case WaitKind::Seconds:
                due = now + kTimeEpsilon >= r.WakeTime;
                break;
            case WaitKind::Until:
                // An empty predicate counts as met; otherwise it is called once per frame until it
                // returns true.
                due = !r.Predicate || r.Predicate();
                break;
            default:
                break;
        }
        if (due && !r.Stopped) Resume(r);
    }
    --_walking;
    if (_walking == 0) Sweep();
}

// Does not look at RegisteredFrame, so a wait for the end of the frame begun in Update ends in
// that same frame.
void Scheduler::ResumeEndOfFrame() {
    ++_walking;
    for (std::size_t i = 0, n = _records.size(); i < n; ++i) {
        CoroutineRecord& r = *_records[i];
        // Each record is visited once, so a routine that waits for the end of the frame again
        // inside this phase resumes at the next frame's end.
        if (r.Stopped || r.Running || r.Wait != WaitKind::EndOfFrame) continue;
        if (!ObjectRegistry::Resolve(r.Owner)) {
            Kill(r);
            continue;
        }
        Resume(r);
    }
    --_walking;
    if (_walking == 0) Sweep();
}

// Closes the gaps without changing the start order: with A, B, C and B stopped, A and C remain and
// B's record goes to the free list. Call it only when nothing is walking, since it shifts indices.
void Scheduler::Sweep() {
    std::size_t w = 0;
    for (std::size_t r = 0; r < _records.size(); ++r) {
        if (_records[r]->Stopped && !_records[r]->Running)
            _freeRecords.push_back(std::move(_records[r]));
        else
            _records[w++] = std::move(_records[r]);
    }
    _records.resize(w);
    _timers.erase(
        std::remove_if(_timers.begin(), _timers.end(), [](const Timer& t) { return t.Cancelled; }),
        _timers.end());
}

// [SECTION] Timers

TimerHandle Scheduler::Invoke(Component& owner, std::function<void()> action, float seconds) {
    Timer t;
    t.Id = _nextId++;
    t.Owner = owner.GetHandle();
    // Negative delays count as zero. Such a timer set in Update fires in the same frame, as
    // FireTimers comes later; set in LateUpdate, it fires in the next.
    t.Due = Time::FrameTime() + std::max(0.0f, seconds);
    t.Action = std::move(action);
    _timers.push_back(std::move(t));
    return TimerHandle{_timers.back().Id};
}

void Scheduler::CancelInvoke(TimerHandle handle) {
    // Only marks the timer: erasing here would shift the indices FireTimers is using when an
    // action cancels something.
    for (auto& t : _timers)
        if (t.Id == handle.Id) t.Cancelled = true;
}

void Scheduler::CancelAllInvokesOf(const Component& owner) {
    const ObjectHandle h = owner.GetHandle();
    for (auto& t : _timers)
        if (t.Owner == h) t.Cancelled = true;
}

bool Scheduler::IsInvoking(const Component& owner) const {
    const ObjectHandle h = owner.GetHandle();
    return std::any_of(_timers.begin(), _timers.end(),
                       [&](const Timer& t) { return t.Owner == h && !t.Cancelled; });
}

// Due timers fire in the order they were added, not by due time.
void Scheduler::FireTimers() {
    const double now = Time::FrameTime();
    ++_walking;
    // Timers added by a firing timer are looked at from the next frame on.
    for (std::size_t i = 0, n = _timers.size(); i < n; ++i) {
        // The tolerance matters for a delay of 0.1f, which is about 1.5e-9 above 0.1: six frames
        // of 1/60 s would otherwise fall short and the timer would fire a frame late.
        if (_timers[i].Cancelled || now + kTimeEpsilon < _timers[i].Due) continue;
        // Marked before the call, so the timer fires once even if its action throws, and
        // IsInvoking no longer counts it inside the action.
        _timers[i].Cancelled = true;
        if (!ObjectRegistry::Resolve(_timers[i].Owner)) continue;
        auto action = std::move(_timers[i].Action);  // the vector may grow inside the call
        try {
            action();
        } catch (const std::exception& e) {
            Log::Error("timer failed: {}", e.what());
        }
    }
    --_walking;
    if (_walking == 0) Sweep();
}

void Scheduler::Clear() {
    for (auto& r : _records) {
        // Kill leaves a record marked as running undestroyed, and the records are dropped right
        // after this loop.
        r->Running = false;
        Kill(*r);
    }
    _records.clear();
    _timers.clear();
}

}  // namespace Engine

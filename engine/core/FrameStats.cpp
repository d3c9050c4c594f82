/*
 * Records each frame between BeginFrame and EndFrame in a ring and summarises the recent ones.
 * BeginFrame clears the physics and exclusion sums, the running frame adds to them, and EndFrame
 * stores them. Drawing and body figures are not cleared, so a frame that sets none repeats the
 * earlier ones.
 */
#include "engine/core/FrameStats.h"

#include <algorithm>
#include <ctime>

namespace Engine {

namespace {
FrameStats::AllocationCounter gCounter = nullptr;
}  // namespace

double FrameStats::ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

FrameStats& FrameStats::Get() {
    static FrameStats stats;
    return stats;
}

void FrameStats::SetAllocationCounter(AllocationCounter counter) {
    gCounter = counter;
}

bool FrameStats::CountsAllocations() {
    return gCounter != nullptr;
}

void FrameStats::BeginFrame(double now) {
    _begin = now;
    _physics = 0;
    _allocationsAtBegin = gCounter ? gCounter() : 0;
    _excluded = 0;
}

void FrameStats::EndFrame(double now) {
    // _count keeps growing and its remainder picks the slot: with _count at 256, slot 0 is
    // overwritten.
    Frame& f = _frames[_count % kHistory];
    f.End = now;
    f.Seconds = now - _begin;
    f.Physics = _physics;
    // With 1000 allocations at the start, 1030 now and 10 excluded, the frame is charged 20.
    f.Allocations = gCounter ? gCounter() - _allocationsAtBegin - _excluded : 0;
    f.DrawCalls = _drawCalls;
    f.Triangles = _triangles;
    f.ActiveBodies = _activeBodies;
    ++_count;
}

FrameStats::Excluded::Excluded() : _start(gCounter ? gCounter() : 0) {}

FrameStats::Excluded::~Excluded() {
    if (gCounter) Get()._excluded += gCounter() - _start;
}

const FrameStats::Frame& FrameStats::GetLast() const {
    static const Frame kNone{};
    return _count == 0 ? kNone : _frames[(_count - 1) % kHistory];
}

FrameStats::Summary FrameStats::GetSummary() const {
    Summary s;
    s.AllocationsCounted = CountsAllocations();
    if (_count == 0) return s;
    const Frame& last = GetLast();
    s.DrawCalls = last.DrawCalls;
    s.Triangles = last.Triangles;
    s.ActiveBodies = last.ActiveBodies;
    std::array<double, kHistory> ms{}, physics{};
    std::array<std::uint64_t, kHistory> allocs{};
    const std::size_t kept = static_cast<std::size_t>(std::min<std::uint64_t>(_count, kHistory));
    std::size_t n = 0;
    for (std::size_t i = 0; i < kept; ++i) {
        const Frame& f = _frames[(_count - 1 - i) % kHistory];
        // Frames are visited newest first, so the first one too old ends the walk. The newest is 0
        // s from itself, so n is at least 1 below.
        if (last.End - f.End > 1.0) break;
        ms[n] = f.Seconds * 1000;
        physics[n] = f.Physics * 1000;
        allocs[n] = f.Allocations;
        ++n;
    }
    s.Frames = static_cast<int>(n);
    const auto median = [n](auto& values) {
        // An even count yields the upper middle value: of 4 frames, the third smallest.
        std::nth_element(values.begin(), values.begin() + n / 2, values.begin() + n);
        return values[n / 2];
    };
    s.WorstMs = *std::max_element(ms.begin(), ms.begin() + n);
    s.WorstAllocations = *std::max_element(allocs.begin(), allocs.begin() + n);
    s.MedianMs = median(ms);
    s.MedianPhysicsMs = median(physics);
    s.MedianAllocations = median(allocs);
    return s;
}

// The allocation counter lives outside the object and survives a reset.
void FrameStats::Reset() {
    *this = FrameStats{};
}

}  // namespace Engine

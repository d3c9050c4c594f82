// FrameStats: figures of the frames just played, for the debug overlay and the benchmarks:
// the main thread's time per frame (median and worst of the last second), the physics
// step's part of it, the draw calls and triangles of the last frame drawn, and heap
// allocations per frame where the program counts them. Scene::Tick times its frames; the
// physics world and the renderer add their figures as the frame runs. Keeps a fixed ring of
// recent frames, so recording and reading allocate nothing. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Engine {

class FrameStats {
public:
    /// Frames kept: more than a second's worth at 144 Hz.
    static constexpr std::size_t kHistory = 256;

    /// The process's figures (one game scene ticks at a time).
    static FrameStats& Get();

    /// A program that counts its heap allocations (a replaced operator new) hands over the
    /// count so far of the main thread; without one, allocations read as not counted.
    using AllocationCounter = std::uint64_t (*)();
    static void SetAllocationCounter(AllocationCounter counter);
    static bool CountsAllocations();

    // [SECTION] Written as the frame runs
    /// Scene::Tick, at its start and its end; `now` in seconds of a steady clock.
    void BeginFrame(double now);
    void EndFrame(double now);
    /// Processor seconds of the calling thread so far (a clock that does not run while the
    /// thread waits for a processor, so figures hold on a busy machine).
    static double ThreadCpuSeconds();
    /// Processor seconds of the physics step proper (Bullet and the engine's syncing around
    /// it, not the game's event handlers), added by each fixed step of the frame.
    void AddPhysics(double seconds) { _physics += seconds; }
    void SetDrawn(int drawCalls, int triangles) {
        _drawCalls = drawCalls;
        _triangles = triangles;
    }
    /// Awake dynamic bodies after the last fixed step.
    void SetActiveBodies(int count) { _activeBodies = count; }

    /// Allocations made while one is open are left out of the frame's count: the debug labels
    /// drawn over the frame are not the frame's own work.
    class Excluded {
    public:
        Excluded();
        ~Excluded();
        Excluded(const Excluded&) = delete;
        Excluded& operator=(const Excluded&) = delete;

    private:
        std::uint64_t _start;
    };

    // [SECTION] Read
    struct Frame {
        double End = 0;      ///< when the frame ended (steady clock seconds)
        double Seconds = 0;  ///< its main-thread time, start to end of Scene::Tick
        double Physics = 0;  ///< of which the physics steps
        std::uint64_t Allocations = 0;
        int DrawCalls = 0;
        int Triangles = 0;
        int ActiveBodies = 0;
    };
    struct Summary {
        int Frames = 0;  ///< frames in the last second
        double MedianMs = 0;
        double WorstMs = 0;
        double MedianPhysicsMs = 0;
        std::uint64_t MedianAllocations = 0;
        std::uint64_t WorstAllocations = 0;
        bool AllocationsCounted = false;
        /// Of the last frame.
        int DrawCalls = 0;
        int Triangles = 0;
        int ActiveBodies = 0;
    };
    /// The frames that ended within a second of the last one.
    Summary GetSummary() const;
    /// The last frame ended (zeros before the first).
    const Frame& GetLast() const;
    std::uint64_t GetFrameCount() const { return _count; }

    /// Forgets every frame (tests and benchmarks start from nothing).
    void Reset();

private:
    std::array<Frame, kHistory> _frames{};
    std::uint64_t _count = 0;
    double _begin = 0;
    double _physics = 0;
    std::uint64_t _allocationsAtBegin = 0;
    std::uint64_t _excluded = 0;
    int _drawCalls = 0;
    int _triangles = 0;
    int _activeBodies = 0;
};

}  // namespace Engine

// Counts heap allocations made by the calling thread while a scope is open. The program that
// links AllocationCounter.cpp has its global operator new (every form) and, outside the
// sanitizer builds, malloc, calloc and realloc replaced by counting forwards to the C
// library's allocator; the game itself never links it. Other threads (a driver's workers,
// the audio callback) are not counted: only what the frame's own thread asks for.
#pragma once

#include <cstdint>

namespace TestSupport {

struct AllocationCount {
    /// Calls of operator new (C++ containers, strings, std::function, make_shared...).
    std::uint64_t New = 0;
    /// Calls of malloc, calloc and realloc made directly (C libraries, Bullet's allocator);
    /// always 0 where malloc is not replaced (see MallocCounted).
    std::uint64_t Malloc = 0;
    std::uint64_t Total() const { return New + Malloc; }
};

class AllocationScope {
public:
    /// Starts counting on this thread (scopes do not nest).
    AllocationScope();
    /// Stops counting.
    ~AllocationScope();
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

    /// What was counted since the scope opened.
    AllocationCount Count() const;
};

/// False in the sanitizer builds, whose runtime owns malloc: operator new is counted there,
/// direct malloc calls are not.
bool MallocCounted();

/// Called on every counted allocation: a place for a debugger's breakpoint
/// (`break TestSupport::OnCountedAllocation`) to find where a frame allocates.
void OnCountedAllocation(std::uint64_t bytes);

}  // namespace TestSupport

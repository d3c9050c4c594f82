// Brawnlane: a runner with a barbell on its shoulders.
#include <cstdint>
#include <cstdlib>

#include "engine/core/FrameStats.h"
#include "src/GameBoot.h"

// The game counts its main thread's heap allocations (C++ ones: every operator new) for the
// debug mode's frame figures; a thread-local add is all it costs. The sanitizer builds keep
// their runtime's operator new, which checks every delete against its new.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BRAWNLANE_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BRAWNLANE_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef BRAWNLANE_COUNTS_ALLOCATIONS
#define BRAWNLANE_COUNTS_ALLOCATIONS 1
#endif

#if BRAWNLANE_COUNTS_ALLOCATIONS
#include "engine/core/ReplacedNew.h"

namespace {

thread_local std::uint64_t tAllocations = 0;

std::uint64_t MainThreadAllocations() {
    return tAllocations;
}

}  // namespace

void* ReplacedNew::Allocate(std::size_t size) noexcept {
    ++tAllocations;
    return std::malloc(size ? size : 1);
}

void* ReplacedNew::AllocateAligned(std::size_t size, std::size_t align) noexcept {
    ++tAllocations;
    return PosixAligned(size, align);
}
#endif

int main(int argc, char** argv) {
#if BRAWNLANE_COUNTS_ALLOCATIONS
    Engine::FrameStats::SetAllocationCounter(&MainThreadAllocations);
#endif
    return Brawnlane::RunGame(argc, argv);
}

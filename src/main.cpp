// Brawnlane: a runner with a barbell on its shoulders.
#include <cstdint>
#include <cstdlib>
#include <new>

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
namespace {

thread_local std::uint64_t tAllocations = 0;

std::uint64_t MainThreadAllocations() {
    return tAllocations;
}

void* Allocate(std::size_t size) {
    ++tAllocations;
    return std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    ++tAllocations;
    void* p = nullptr;
    const std::size_t a = static_cast<std::size_t>(align);
    return posix_memalign(&p, a < sizeof(void*) ? sizeof(void*) : a, size ? size : 1) == 0
               ? p
               : nullptr;
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = AllocateAligned(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    if (void* p = AllocateAligned(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
#endif

int main(int argc, char** argv) {
#if BRAWNLANE_COUNTS_ALLOCATIONS
    Engine::FrameStats::SetAllocationCounter(&MainThreadAllocations);
#endif
    return Brawnlane::RunGame(argc, argv);
}

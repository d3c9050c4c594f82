#include "tests/support/AllocationCounter.h"

#include <cstdlib>

#include "engine/core/ReplacedNew.h"

#if defined(__SANITIZE_ADDRESS__)
#define BRAWNLANE_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRAWNLANE_COUNT_MALLOC 0
#endif
#endif
#ifndef BRAWNLANE_COUNT_MALLOC
#define BRAWNLANE_COUNT_MALLOC 1
#endif

namespace {

// Plain thread-locals of the executable: reading them allocates nothing (static TLS).
thread_local bool tCounting = false;
thread_local std::uint64_t tNew = 0;
thread_local std::uint64_t tMalloc = 0;

}  // namespace

namespace TestSupport {

AllocationScope::AllocationScope() {
    tNew = 0;
    tMalloc = 0;
    tCounting = true;
}

AllocationScope::~AllocationScope() {
    tCounting = false;
}

AllocationCount AllocationScope::Count() const {
    return {tNew, tMalloc};
}

bool MallocCounted() {
    return BRAWNLANE_COUNT_MALLOC != 0;
}

// Kept out of line and visible, so that a breakpoint on it holds.
__attribute__((noinline)) void OnCountedAllocation(std::uint64_t bytes) {
    asm volatile("" ::"r"(bytes) : "memory");
}

}  // namespace TestSupport

// [SECTION] malloc family

#if BRAWNLANE_COUNT_MALLOC
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);

void* malloc(std::size_t size) {
    if (tCounting) {
        ++tMalloc;
        TestSupport::OnCountedAllocation(size);
    }
    return __libc_malloc(size);
}

void* calloc(std::size_t n, std::size_t size) {
    if (tCounting) {
        ++tMalloc;
        TestSupport::OnCountedAllocation(n * size);
    }
    return __libc_calloc(n, size);
}

void* realloc(void* p, std::size_t size) {
    if (tCounting) {
        ++tMalloc;
        TestSupport::OnCountedAllocation(size);
    }
    return __libc_realloc(p, size);
}
}
#endif

// [SECTION] operator new
// operator new goes straight to the C library's allocator, so that one C++ allocation counts
// once (as New), not again as a malloc.

#if BRAWNLANE_COUNT_MALLOC
extern "C" void* __libc_memalign(std::size_t, std::size_t);
#endif

void* ReplacedNew::Allocate(std::size_t size) noexcept {
    if (tCounting) {
        ++tNew;
        TestSupport::OnCountedAllocation(size);
    }
#if BRAWNLANE_COUNT_MALLOC
    return __libc_malloc(size ? size : 1);
#else
    return std::malloc(size ? size : 1);
#endif
}

void* ReplacedNew::AllocateAligned(std::size_t size, std::size_t align) noexcept {
    if (tCounting) {
        ++tNew;
        TestSupport::OnCountedAllocation(size);
    }
#if BRAWNLANE_COUNT_MALLOC
    return __libc_memalign(align, size ? size : 1);
#else
    return PosixAligned(size, align);
#endif
}

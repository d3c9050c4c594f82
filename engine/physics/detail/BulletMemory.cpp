#include "engine/physics/detail/BulletMemory.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include <LinearMath/btAlignedAllocator.h>

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_ASAN 1
#endif
#endif
#ifdef ENGINE_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
// A pooled block that is free is poisoned, so the sanitizers still catch a use after free.
#define POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
// A chunk is held for the life of the process, and the only pointers to most of its blocks lie
// in free blocks, which the leak checker does not read while they are poisoned.
#define KEEP_CHUNK(p) __lsan_ignore_object(p)
#else
#define KEEP_CHUNK(p) ((void)(p))
#define POISON(p, n) ((void)(p), (void)(n))
#define UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace Engine::PhysicsDetail::BulletMemory {

namespace {

// Every block has a header of this size before what Bullet gets, which keeps Bullet's
// 16-byte alignment and says which pool the block goes back to.
constexpr std::size_t kHeader = 16;
constexpr std::uint32_t kMagic = 0xB0115EEDu;
constexpr std::uint32_t kLarge = 0xFFFFFFFFu;

// Pools: 16-byte steps up to 256 bytes (nodes, shapes, bodies, manifolds), then powers of two
// up to 64 KiB (arrays). Larger blocks, rare and made at load, go straight to the C library.
constexpr std::size_t kSmallSteps = 16;
constexpr std::size_t kSmallMax = 256;
constexpr std::size_t kMediumCount = 8;  // 512 .. 64 KiB
constexpr std::size_t kClassCount = kSmallSteps + kMediumCount;
// Free blocks each pool keeps in reserve after Warm: enough for the broadphase nodes, shapes
// and the arrays of contacts, pairs and islands that grow while a pile of bodies tumbles
// (60 boxes falling into each other take about a dozen of 0.5-1 KiB). About 2 MB in all.
constexpr std::size_t kSmallReserve = 256;
constexpr std::array<std::size_t, kMediumCount> kMediumReserve{64, 64, 64, 16, 16, 4, 4, 4};

struct Header {
    std::uint32_t Class;
    std::uint32_t Magic;
    void* Raw;  // the C library's block, for large blocks
};
static_assert(sizeof(Header) == kHeader);

struct FreeBlock {
    FreeBlock* Next;
};

struct Pool {
    std::size_t Payload = 0;
    FreeBlock* Free = nullptr;
    std::size_t FreeCount = 0;
    std::size_t InUse = 0;
};

struct State {
    std::mutex Mutex;
    std::array<Pool, kClassCount> Pools;
    std::size_t BytesReserved = 0;
    std::size_t SystemAllocations = 0;
    std::size_t LargeInUse = 0;
    State() {
        for (std::size_t i = 0; i < kSmallSteps; ++i)
            Pools[i].Payload = (i + 1) * 16;
        for (std::size_t i = 0; i < kMediumCount; ++i)
            Pools[kSmallSteps + i].Payload = std::size_t(512) << i;
    }
};

// Made once and never destroyed: Bullet objects of static lifetime free into it at exit.
State& GetState() {
    static State* state = new State;
    return *state;
}

std::size_t ClassOf(std::size_t size) {
    if (size <= kSmallMax) return size == 0 ? 0 : (size - 1) / 16;
    std::size_t payload = 512;
    for (std::size_t i = 0; i < kMediumCount; ++i, payload <<= 1)
        if (size <= payload) return kSmallSteps + i;
    return kLarge;
}

std::size_t ReserveOf(std::size_t cls) {
    return cls < kSmallSteps ? kSmallReserve : kMediumReserve[cls - kSmallSteps];
}

// Adds `count` free blocks to a pool from one new chunk. Called with the mutex held.
bool Grow(State& s, std::size_t cls, std::size_t count) {
    Pool& pool = s.Pools[cls];
    const std::size_t stride = kHeader + pool.Payload;
    auto* chunk = static_cast<unsigned char*>(std::malloc(stride * count));
    if (!chunk) return false;
    KEEP_CHUNK(chunk);
    ++s.SystemAllocations;
    s.BytesReserved += stride * count;
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char* block = chunk + i * stride;
        auto* header = reinterpret_cast<Header*>(block);
        *header = {static_cast<std::uint32_t>(cls), kMagic, nullptr};
        auto* free = reinterpret_cast<FreeBlock*>(block + kHeader);
        free->Next = pool.Free;
        pool.Free = free;
        POISON(block + kHeader, pool.Payload);
    }
    pool.FreeCount += count;
    return true;
}

void* AllocLarge(State& s, std::size_t size, std::size_t alignment) {
    if (alignment < kHeader) alignment = kHeader;
    auto* raw = static_cast<unsigned char*>(std::malloc(size + alignment + kHeader));
    if (!raw) return nullptr;
    std::lock_guard lock(s.Mutex);
    ++s.SystemAllocations;
    ++s.LargeInUse;
    const auto at = reinterpret_cast<std::uintptr_t>(raw + kHeader);
    auto* payload = reinterpret_cast<unsigned char*>((at + alignment - 1) & ~(alignment - 1));
    *reinterpret_cast<Header*>(payload - kHeader) = {kLarge, kMagic, raw};
    return payload;
}

void* Allocate(std::size_t size, int alignment) {
    State& s = GetState();
    const std::size_t cls = ClassOf(size);
    if (cls == kLarge || alignment > int(kHeader))
        return AllocLarge(s, size, static_cast<std::size_t>(alignment));
    std::lock_guard lock(s.Mutex);
    Pool& pool = s.Pools[cls];
    if (!pool.Free && !Grow(s, cls, ReserveOf(cls))) return nullptr;
    FreeBlock* block = pool.Free;
    UNPOISON(block, pool.Payload);
    pool.Free = block->Next;
    --pool.FreeCount;
    ++pool.InUse;
    return block;
}

void Release(void* p) {
    if (!p) return;
    auto* payload = static_cast<unsigned char*>(p);
    const Header header = *reinterpret_cast<const Header*>(payload - kHeader);
    if (header.Magic != kMagic) std::abort();  // not ours: freeing it would corrupt a pool
    State& s = GetState();
    if (header.Class == kLarge) {
        {
            std::lock_guard lock(s.Mutex);
            --s.LargeInUse;
        }
        std::free(header.Raw);
        return;
    }
    std::lock_guard lock(s.Mutex);
    Pool& pool = s.Pools[header.Class];
    auto* block = reinterpret_cast<FreeBlock*>(payload);
    block->Next = pool.Free;
    pool.Free = block;
    ++pool.FreeCount;
    --pool.InUse;
    POISON(payload, pool.Payload);
}

void* AlignedAllocate(std::size_t size, int alignment) {
    return Allocate(size, alignment);
}

void* PlainAllocate(std::size_t size) {
    return Allocate(size, int(kHeader));
}

}  // namespace

void Install() {
    static std::once_flag once;
    std::call_once(once, [] {
        GetState();
        btAlignedAllocSetCustom(&PlainAllocate, &Release);
        btAlignedAllocSetCustomAligned(&AlignedAllocate, &Release);
    });
}

void Warm() {
    State& s = GetState();
    std::lock_guard lock(s.Mutex);
    for (std::size_t cls = 0; cls < kClassCount; ++cls) {
        const std::size_t reserve = ReserveOf(cls);
        if (s.Pools[cls].FreeCount < reserve) Grow(s, cls, reserve - s.Pools[cls].FreeCount);
    }
}

Stats GetStats() {
    State& s = GetState();
    std::lock_guard lock(s.Mutex);
    Stats out;
    for (const Pool& p : s.Pools) {
        out.BlocksInUse += p.InUse;
        out.BlocksFree += p.FreeCount;
    }
    out.BlocksInUse += s.LargeInUse;
    out.BytesReserved = s.BytesReserved;
    out.SystemAllocations = s.SystemAllocations;
    return out;
}

}  // namespace Engine::PhysicsDetail::BulletMemory

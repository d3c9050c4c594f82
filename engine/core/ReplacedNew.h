// ReplacedNew: the whole set of replaced global operator new and delete (every form: plain,
// array, nothrow, aligned, sized), for programs that count their allocations. Include it in
// exactly one source file of the program, which defines the two allocation functions below;
// every new form goes through them, a null result becomes std::bad_alloc where the form
// throws, and every delete form is free().
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace ReplacedNew {

/// Memory for `size` bytes (at least one) from the C library's allocator, or null.
void* Allocate(std::size_t size) noexcept;
/// The same, aligned to `align` bytes (a power of two).
void* AllocateAligned(std::size_t size, std::size_t align) noexcept;

/// posix_memalign for AllocateAligned where nothing else is needed.
inline void* PosixAligned(std::size_t size, std::size_t align) noexcept {
    void* p = nullptr;
    return posix_memalign(&p, align < sizeof(void*) ? sizeof(void*) : align, size ? size : 1) == 0
               ? p
               : nullptr;
}

}  // namespace ReplacedNew

void* operator new(std::size_t size) {
    if (void* p = ReplacedNew::Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = ReplacedNew::Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return ReplacedNew::Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return ReplacedNew::Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = ReplacedNew::AllocateAligned(size, static_cast<std::size_t>(align))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    if (void* p = ReplacedNew::AllocateAligned(size, static_cast<std::size_t>(align))) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return ReplacedNew::AllocateAligned(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return ReplacedNew::AllocateAligned(size, static_cast<std::size_t>(align));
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

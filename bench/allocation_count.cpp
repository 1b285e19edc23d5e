// The benchmark binary's global allocation functions: each form of operator
// new counts the allocation and takes the memory from malloc (aligned ones
// from posix_memalign), and every operator delete gives it back with free.

#include "allocation_count.h"

#include <stdlib.h>

#include <atomic>
#include <cstddef>
#include <new>

namespace {

// Constant-initialised, so allocations made by other files' static initialisers are counted too.
// It only ever grows: callers subtract two readings to get the allocations between them.
std::atomic<uint64_t> allocations{0};

// Returns null on failure, after counting the attempt. Relaxed order is enough because no other
// data is published through the counter.
void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // A request for 0 bytes asks for 1: malloc(0) may return null, which OrThrow would take for
    // exhausted memory.
    return std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t alignment = static_cast<std::size_t>(align);
    // posix_memalign rejects an alignment that is not a multiple of the pointer size; with 8-byte
    // pointers, a request for 4 becomes 8.
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    void* p = nullptr;
    // Failure comes back as the return code, so p is used only when that is 0.
    return ::posix_memalign(&p, alignment, size ? size : 1) == 0 ? p : nullptr;
}

// Separates the throwing forms from the nothrow ones, which hand the null straight to the caller.
void* OrThrow(void* p) {
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

namespace bench {

uint64_t AllocationCount() { return allocations.load(std::memory_order_relaxed); }

}  // namespace bench

// Keeps these operators exported even in a build with hidden visibility, so shared libraries can
// bind to them as well.
#define BENCH_ALLOCATION __attribute__((visibility("default")))

BENCH_ALLOCATION void* operator new(std::size_t size) { return OrThrow(Allocate(size)); }
BENCH_ALLOCATION void* operator new[](std::size_t size) { return OrThrow(Allocate(size)); }
BENCH_ALLOCATION void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
BENCH_ALLOCATION void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
BENCH_ALLOCATION void* operator new(std::size_t size, std::align_val_t align) {
    return OrThrow(AllocateAligned(size, align));
}
BENCH_ALLOCATION void* operator new[](std::size_t size, std::align_val_t align) {
    return OrThrow(AllocateAligned(size, align));
}
BENCH_ALLOCATION void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align);
}
BENCH_ALLOCATION void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align);
}

// Null is allowed, as free ignores it. Deletes leave the counter alone.
BENCH_ALLOCATION void operator delete(void* p) noexcept { std::free(p); }
BENCH_ALLOCATION void operator delete[](void* p) noexcept { std::free(p); }
BENCH_ALLOCATION void operator delete(void* p, std::size_t) noexcept { std::free(p); }
BENCH_ALLOCATION void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
BENCH_ALLOCATION void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
BENCH_ALLOCATION void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
// Memory from posix_memalign is released by plain free, so the alignment is not needed here.
BENCH_ALLOCATION void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
BENCH_ALLOCATION void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
BENCH_ALLOCATION void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
BENCH_ALLOCATION void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
BENCH_ALLOCATION void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
BENCH_ALLOCATION void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

/*
 * Replaces the global operator new and delete, and hooks Bullet's allocator, so that both kinds of
 * allocation raise one shared counter. The memory itself still comes from the C heap, and freeing
 * is not counted.
 */
#include "tests/platform/physics/AllocationCounter.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized, so it is ready for allocations made by other static constructors. Relaxed
// order is enough, as the count guards no other data.
std::atomic<uint64_t> allocations{0};

void* countedMalloc(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure. Asking for one byte makes null
    // mean out of memory.
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

void* countedAligned(std::size_t n, std::size_t alignment) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // aligned_alloc wants a multiple of the alignment: 20 bytes at 16 become 32.
    n = (n + alignment - 1) / alignment * alignment;
    void* p = std::aligned_alloc(alignment, n ? n : alignment);
    if (!p) throw std::bad_alloc();
    return p;
}

// Unlike operator new, this hands a null back to Bullet instead of throwing.
void* bulletAlloc(size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}

void bulletFree(void* p) { std::free(p); }

// Bullet's default allocator is malloc too, so blocks it made before this
// runs are freed correctly by bulletFree.
[[maybe_unused]] const bool hooked = [] {
    btAlignedAllocSetCustom(bulletAlloc, bulletFree);
    return true;
}();

}  // namespace

namespace alloc_count {
uint64_t total() { return allocations.load(std::memory_order_relaxed); }
}  // namespace alloc_count

void* operator new(std::size_t n) { return countedMalloc(n); }
void* operator new[](std::size_t n) { return countedMalloc(n); }
void* operator new(std::size_t n, std::align_val_t a) { return countedAligned(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return countedAligned(n, static_cast<std::size_t>(a)); }
// Blocks from malloc and aligned_alloc are both released with free, so one body serves every form
// of delete.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

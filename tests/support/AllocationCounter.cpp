/*
 * Replaces the global operator new and delete so that tests can count heap allocations. The
 * ordinary forms go through counted() to malloc and the aligned ones through countedAligned() to
 * aligned_alloc. Both raise one shared atomic counter, which total() reads and countAllocation()
 * raises for other allocators. Frees leave it alone, so the difference between two readings is the
 * number of requests made between them.
 */
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized, so it is ready even for allocations made while other globals are being
// constructed. Relaxed order is enough because no other data is published through it.
std::atomic<uint64_t> gAllocations{0};

// A failed request is counted too. Size 0 becomes 1 because malloc(0) may return null, which
// countedOrThrow() would report as bad_alloc.
void* counted(std::size_t size) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* countedOrThrow(std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* countedAligned(std::size_t size, std::align_val_t alignment) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(alignment);
    // Size 40 at alignment 32 gives (40 + 31) / 32 * 32 = 64; size 0 stays 0, so one whole
    // alignment unit is requested instead.
    const std::size_t rounded = (size + a - 1) / a * a;  // aligned_alloc wants a multiple
    return std::aligned_alloc(a, rounded > 0 ? rounded : a);
}
void* countedAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
    if (void* p = countedAligned(size, alignment)) return p;
    throw std::bad_alloc();
}

}  // namespace

namespace alloc_test {
uint64_t total() { return gAllocations.load(std::memory_order_relaxed); }
void countAllocation() { gAllocations.fetch_add(1, std::memory_order_relaxed); }
}  // namespace alloc_test

// Every replaceable form, so that nothing pairs our delete with another allocator.
void* operator new(std::size_t size) { return countedOrThrow(size); }
void* operator new[](std::size_t size) { return countedOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new(std::size_t size, std::align_val_t a) { return countedAlignedOrThrow(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return countedAlignedOrThrow(size, a); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return countedAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return countedAligned(size, a);
}
// free() takes back memory from both malloc and aligned_alloc, so the delete forms can ignore size
// and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

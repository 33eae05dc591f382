/*
 * Replaces the global operator new and delete with malloc and free, and counts requests while a
 * CountAllocations scope is open. The switch and the counter are global, so allocations by other
 * threads count too and only one scope may be open at a time.
 */
#include "tests/platform/ui/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> gCounting{false};
std::atomic<int> gAllocations{0};

// A size of zero becomes 1, because malloc(0) may return null, which would look like a failure.
// Failed requests are counted as well.
void* counted(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* countedOrThrow(std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
}  // namespace

// Every replaceable form, so nothing pairs our delete with another allocator.
void* operator new(std::size_t size) { return countedOrThrow(size); }
void* operator new[](std::size_t size) { return countedOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace alloc_test {

// The reset comes before the switch, so no allocation counted by this scope is wiped.
CountAllocations::CountAllocations() {
    gAllocations.store(0);
    gCounting.store(true);
}

CountAllocations::~CountAllocations() { gCounting.store(false); }

int CountAllocations::count() const { return gAllocations.load(); }

}  // namespace alloc_test

// Bullet allocates through its own allocator; these hooks count what it
// allocates with the rest of the program's allocations.

#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>

#include "tests/support/AllocationCounter.h"

namespace {

void* bulletAlloc(size_t n) {
    alloc_test::countAllocation();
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

#pragma once
// Counts heap allocations, to hold steady frames and steps to their promise
// of allocating nothing. Linking the object library miru_alloc_counter into a
// test program replaces that program's global operator new (every form);
// `countAllocation()` lets another allocator (Bullet's) be counted too.

#include <cstdint>

namespace alloc_test {

/// Allocations of the whole program so far.
uint64_t total();
/// Counts one allocation made outside operator new.
void countAllocation();

/// Allocations since this scope began.
class CountAllocations {
public:
    CountAllocations() : start_(total()) {}
    CountAllocations(const CountAllocations&) = delete;
    CountAllocations& operator=(const CountAllocations&) = delete;
    uint64_t count() const { return total() - start_; }

private:
    uint64_t start_;
};

}  // namespace alloc_test

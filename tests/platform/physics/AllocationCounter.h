#pragma once
// Counts heap allocations: every operator new of the test program and every
// allocation Bullet makes through its own allocator.

#include <cstdint>

namespace alloc_count {

uint64_t total();

/// Allocations since it was made.
class Scope {
public:
    Scope() : start_(total()) {}
    uint64_t count() const { return total() - start_; }

private:
    uint64_t start_;
};

}  // namespace alloc_count

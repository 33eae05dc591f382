#pragma once
// Counts heap allocations while a scope asks for it, to check that steady
// frames allocate nothing. Linking AllocationCounter.cpp into a test
// executable replaces its global operator new.

namespace alloc_test {

class CountAllocations {
public:
    CountAllocations();
    ~CountAllocations();
    CountAllocations(const CountAllocations&) = delete;
    CountAllocations& operator=(const CountAllocations&) = delete;
    /// Allocations since this scope began.
    int count() const;
};

}  // namespace alloc_test

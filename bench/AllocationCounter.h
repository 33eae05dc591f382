#pragma once
// Counts heap allocations made by this process (operator new is replaced in
// AllocationCounter.cpp), so a benchmark can report allocations per frame.

#include <cstdint>

namespace bench {
uint64_t allocationCount();
}

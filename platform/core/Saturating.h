#pragma once
// Integer sums held at the limits of their type instead of wrapping: a counter
// at its top stays there (a signed overflow is also undefined behaviour).

#include <limits>

namespace engine {

constexpr int addSaturating(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace engine

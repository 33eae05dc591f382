/*
 * Produces the program's random numbers from a single static state. Both Range forms and value()
 * draw through next(), so every draw shifts all later results, whatever its type.
 */
#include "platform/core/Random.h"

namespace engine {
namespace {
// Stretches one seed into four well-mixed words. Even seed 0 can't give an all-zero state, from
// which next() would never escape.
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::InitState(uint64_t seed) {
    uint64_t x = seed;
    for (uint64_t& s : s_) s = splitmix(x);
    draws_ = 0;
}

uint64_t Random::next() {
    ++draws_;
    uint64_t result = rotl(s_[1] * 5, 7) * 9;
    // Saved before s_[1] changes below; the order of these steps defines the sequence.
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range consumes no draw.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widening first keeps the difference from overflowing int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do {
        r = next();
    } while (r >= limit);
    // For a span of 10 the top 6 raw values are redrawn, leaving an exact multiple of 10.
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps, so 0 and 1 are both reachable.
    constexpr uint32_t kSteps = (1u << 24) - 1;
    uint32_t bits = static_cast<uint32_t>(next() >> 40);
    return static_cast<float>(bits) / static_cast<float>(kSteps);
}

float Random::Range(float minInclusive, float maxInclusive) {
    float t = value();
    float v = minInclusive + (maxInclusive - minInclusive) * t;
    // Rounding may step outside by one ulp; keep the documented range.
    if (minInclusive <= maxInclusive) {
        if (v < minInclusive) v = minInclusive;
        if (v > maxInclusive) v = maxInclusive;
    }
    return v;
}

}  // namespace engine

#pragma once
// The process-wide random source. Every draw of the game goes through it, so a
// seeded run replays exactly. xoshiro256** seeded through splitmix64.

#include <cstdint>

namespace engine {

class Random {
public:
    /// Reseeds the source; the same seed gives the same sequence of draws.
    static void InitState(uint64_t seed);
    /// Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// Float in [minInclusive, maxInclusive]: both ends can be drawn.
    static float Range(float minInclusive, float maxInclusive);
    /// Float in [0, 1], both ends included.
    static float value();
    /// Raw 64 random bits.
    static uint64_t next();
    /// Number of draws since the last InitState (for determinism checks).
    static uint64_t drawCount() { return draws_; }

private:
    static inline uint64_t s_[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull};
    static inline uint64_t draws_ = 0;
};

}  // namespace engine

#pragma once

// Deterministic pseudo-random numbers: a lagged Fibonacci generator over 55 words combined by
// exclusive or, x(n) = x(n - 55) ^ x(n - 24), seeded by a linear congruential sequence. The same
// seed gives the same sequence everywhere, so simulations repeat exactly. Not for secrets.
// One generator per user; no locking.

#include <cstdint>

class LRandom {
public:
    explicit LRandom(uint32_t seed);

    // The next 32-bit value of the sequence.
    uint32_t Next();

private:
    static constexpr uint32_t kWords = 55;
    static constexpr uint32_t kTap = 31;  // (i + 31) mod 55 is the word written 24 steps ago

    uint32_t mIndex;          // 0 to 54
    uint32_t mWords[kWords];
};

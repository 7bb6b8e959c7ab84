/*
 * Spreads one seed over a ring of 55 words, then each call rewrites one word in place and returns
 * it.
 */
#include "foundation/LRandom.h"

LRandom::LRandom(uint32_t seed)
{
    mIndex = 0;
    mWords[0] = seed;
    for (uint32_t k = 1; k < kWords; ++k)
        mWords[k] = mWords[k - 1] * 31415821u + 1u;
}

uint32_t LRandom::Next()
{
    uint32_t tap = mIndex + kTap;
    if (tap >= kWords)
        tap -= kWords;
    // The word replaced here is the oldest, from 55 calls back.
    uint32_t value = mWords[mIndex] ^ mWords[tap];
    mWords[mIndex] = value;
    mIndex = (mIndex + 1 == kWords) ? 0 : mIndex + 1;
    return value;
}

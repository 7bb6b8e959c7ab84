#include "foundation/LRandom.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint32_t> Draw(uint32_t seed, size_t n)
{
    LRandom rng(seed);
    std::vector<uint32_t> out(n);
    for (uint32_t& v : out)
        v = rng.Next();
    return out;
}

} // namespace

TEST(LRandom, SequencesMatchTheReferenceModel)
{
    // Expected values from a separate Python model of x(n) = x(n-55) ^ x(n-24) whose x(-55..-1)
    // are the seed words w[k] = w[k-1] * 31415821 + 1. For seed 0, w = 0, 1, 31415822, ... and the
    // first value is w[31] = 0xaff8ac1b. Draws 54, 55 and 56 lie around the index wrap.
    struct Case {
        uint32_t seed;
        size_t draw;  // 0-based
        uint32_t value;
    } cases[] = {
        {0, 0, 0xaff8ac1b}, {0, 1, 0x4557a761}, {0, 2, 0xe057e1ef}, {0, 23, 0xde7d53a9},
        {0, 24, 0xebe99113}, {0, 25, 0xbe16ae08}, {0, 54, 0xb8de424f}, {0, 55, 0xbfed3669},
        {0, 56, 0xfba8f18a}, {0, 59, 0xde9b6425},
        {0xffffffff, 0, 0xe5664f29}, {0xffffffff, 24, 0x69873f8e}, {0xffffffff, 55, 0x8c5c9310},
        {12345, 0, 0xc13bbe41}, {12345, 1, 0x0c802cff}, {12345, 59, 0x0ca6beee},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Draw(c.seed, c.draw + 1)[c.draw], c.value) << "seed " << c.seed << " draw " << c.draw;
}

TEST(LRandom, EveryValueIsTheXorOfTheValues55And24Before)
{
    const std::vector<uint32_t> x = Draw(0x5eed, 1000);
    for (size_t n = 55; n < x.size(); ++n)
        ASSERT_EQ(x[n], x[n - 55] ^ x[n - 24]) << "draw " << n;
}

TEST(LRandom, SameSeedRepeatsDifferentSeedDiffers)
{
    EXPECT_EQ(Draw(42, 200), Draw(42, 200));
    EXPECT_NE(Draw(42, 200), Draw(43, 200));
}

// Rectangles and points: the helpers' edge rules, the arithmetic of fitting and mapping, and
// the conversions to and from floating-point coordinates with their rounding rule.

#include "framework/CLRect.h"
#include "framework/NativeCoords.h"

#include "tests/framework/CLRectPrint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(CLRectTest, RightAndBottomEdgesAreExclusive)
{
    // The rectangle holds x and y from 10 to 19. The last one checked has no width: 10 is not
    // below 10, so even its own corner is outside.
    const CLRect r{10, 10, 20, 20};
    EXPECT_TRUE(r.Contains({10, 10}));
    EXPECT_TRUE(r.Contains({19, 19}));
    EXPECT_FALSE(r.Contains({20, 15}));
    EXPECT_FALSE(r.Contains({15, 20}));
    EXPECT_FALSE(r.Contains({9, 15}));
    EXPECT_FALSE((CLRect{10, 10, 10, 20}).Contains({10, 10}));
}

// An empty rectangle must add nothing, whatever its coordinates: merged by plain minimum and
// maximum, {-3, 7, -3, 40} would stretch the result to {-3, 5, 10, 40}. Two rectangles with an
// area do combine that way, as in the fourth case.
TEST(CLRectTest, UnionSkipsEmptyRectanglesOnEitherSide)
{
    struct Case {
        CLRect mSelf;
        CLRect mOther;
        CLRect mExpected;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {5, 5, 10, 10}, {5, 5, 10, 10}},
        {{5, 5, 10, 10}, {0, 0, 0, 0}, {5, 5, 10, 10}},
        {{5, 5, 10, 10}, {-3, 7, -3, 40}, {5, 5, 10, 10}},  // other empty though far away
        {{5, 5, 10, 10}, {0, 8, 6, 30}, {0, 5, 10, 30}},
        {{20, 20, 10, 30}, {1, 2, 3, 4}, {1, 2, 3, 4}},     // self empty (right < left)
    };
    for (const Case& c : cases) {
        CLRect r = c.mSelf;
        r.Union(c.mOther);
        EXPECT_EQ(r, c.mExpected) << c.mSelf << " + " << c.mOther;
    }
}

TEST(CLRectTest, IntersectionOfTouchingRectanglesIsTheZeroRectangle)
{
    struct Case {
        CLRect mA;
        CLRect mB;
        CLRect mIntersect;
        bool mIntersects;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, false},
        {{0, 0, 10, 10}, {0, 10, 10, 20}, {0, 0, 0, 0}, false},
        {{0, 0, 10, 10}, {9, 9, 20, 20}, {9, 9, 10, 10}, true},
        {{0, 0, 10, 10}, {2, 2, 2, 8}, {0, 0, 0, 0}, false},  // an empty one overlaps nothing
        {{-5, -5, 5, 5}, {-10, 0, 0, 10}, {-5, 0, 0, 5}, true},
    };
    for (const Case& c : cases) {
        CLRect r = c.mA;
        // Without an overlap the result is {0, 0, 0, 0}, not the leftover strip: the first pair
        // would otherwise give {10, 0, 10, 10}.
        r.Intersect(c.mB);
        EXPECT_EQ(r, c.mIntersect) << c.mA << " x " << c.mB;
        EXPECT_EQ(c.mA.Intersects(c.mB), c.mIntersects) << c.mA << " x " << c.mB;
        EXPECT_EQ(c.mB.Intersects(c.mA), c.mIntersects) << c.mB << " x " << c.mA;
    }
}

TEST(CLRectTest, InsetOffsetAndNormalizeMoveTheRightEdges)
{
    CLRect r{0, 0, 10, 10};
    // A negative inset grows the rectangle: x goes from 0..10 to -2..12, while y shrinks by 3 at
    // both ends to 3..7.
    r.Inset(-2, 3);
    EXPECT_EQ(r, (CLRect{-2, 3, 12, 7}));
    r.Offset(5, -3);
    EXPECT_EQ(r, (CLRect{3, 0, 17, 4}));
    CLRect flipped{10, 20, 0, 5};
    flipped.Normalize();
    EXPECT_EQ(flipped, (CLRect{0, 5, 10, 20}));
    EXPECT_TRUE((CLRect{0, 0, 4, 3}).SameSize(CLRect{7, 7, 11, 10}));
    EXPECT_FALSE((CLRect{0, 0, 4, 3}).SameSize(CLRect{0, 0, 3, 4}));
}

// The move on each axis is the difference of the edge sums, halved: in the second case (0 + -1) -
// (0 + 4) = -5 gives -2, where rounding down would give -3. The size stays as it was.
TEST(CLRectTest, CenteringRoundsEachHalfTowardZero)
{
    struct Case {
        CLRect mSelf;
        CLRect mIn;
        CLRect mExpected;
    };
    const Case cases[] = {
        {{0, 0, 3, 3}, {0, 0, 10, 10}, {3, 3, 6, 6}},       // 7 / 2 = 3
        {{0, 0, 4, 4}, {0, 0, -1, 1}, {-2, -1, 2, 3}},      // -5 / 2 = -2, -3 / 2 = -1
        {{100, 100, 110, 120}, {0, 0, 10, 20}, {0, 0, 10, 20}},
    };
    for (const Case& c : cases) {
        CLRect r = c.mSelf;
        r.CenterIn(c.mIn);
        EXPECT_EQ(r, c.mExpected) << c.mSelf << " in " << c.mIn;
    }
}

// One side takes the target's full length, the other follows from the ratio, and the result is
// centred: 4 by 3 into 10 by 10 becomes 10 wide and 8 high, with its top at (10 - 8) / 2 = 1. A
// width of 0 leaves no ratio to divide by, so the height becomes 0.
TEST(CLRectTest, FitIntoKeepsTheAspectRatioRoundingTheSizeUp)
{
    struct Case {
        CLRect mSelf;
        CLRect mTarget;
        CLRect mExpected;
    };
    const Case cases[] = {
        {{0, 0, 4, 3}, {0, 0, 10, 10}, {0, 1, 10, 9}},      // height 8 = ceiling of 7.5
        {{0, 0, 3, 4}, {0, 0, 10, 10}, {1, 0, 9, 10}},      // width 8 = ceiling of 7.5
        {{5, 5, 7, 7}, {0, 0, 30, 10}, {10, 0, 20, 10}},    // square into a wide target
        {{0, 0, 0, 5}, {0, 0, 10, 10}, {0, 5, 10, 5}},      // no width: no fitted height
    };
    for (const Case& c : cases) {
        CLRect r = c.mSelf;
        r.FitInto(c.mTarget);
        EXPECT_EQ(r, c.mExpected) << c.mSelf << " into " << c.mTarget;
    }
}

// Each edge is mapped on its own, as target edge + distance from the source edge * target size /
// source size. In the third case y gives 8 + 3 * 10 / 10 = 11, but a source width of 0 cannot
// divide, so both x edges land on the target's left, 7.
TEST(CLRectTest, MapRectRoundsHalvesAwayFromTheSourceEdge)
{
    struct Case {
        CLRect mSelf;
        CLRect mSource;
        CLRect mTarget;
        CLRect mExpected;
    };
    const Case cases[] = {
        {{5, 5, 10, 10}, {0, 0, 10, 10}, {0, 0, 3, 3}, {2, 2, 3, 3}},  // 1.5 rounds to 2
        {{0, 0, 10, 10}, {0, 0, 10, 10}, {100, 200, 120, 240}, {100, 200, 120, 240}},
        {{2, 3, 4, 5}, {0, 0, 0, 10}, {7, 8, 9, 18}, {7, 11, 7, 13}},  // no source width
        {{2, 3, 4, 5}, {0, 0, 10, 0}, {7, 8, 17, 18}, {9, 8, 11, 8}},  // no source height
        // Products beyond 32 bits: (2000000 - 0) * 3000000 does not fit, the result does.
        {{0, 0, 2000000, 1}, {0, 0, 4000000, 1}, {0, 0, 3000000, 1}, {0, 0, 1500000, 1}},
    };
    for (const Case& c : cases) {
        CLRect r = c.mSelf;
        r.MapRect(c.mSource, c.mTarget);
        EXPECT_EQ(r, c.mExpected) << c.mSelf << " from " << c.mSource << " onto " << c.mTarget;
    }
}

TEST(CLRectTest, ExtremeCoordinatesWrapInsteadOfOverflowing)
{
    const i32 kMax = std::numeric_limits<i32>::max();
    const i32 kMin = std::numeric_limits<i32>::min();
    CLRect r{kMin, 0, kMax, 1};
    EXPECT_EQ(r.Width(), -1);  // 2^32 - 1 wraps
    // kMax + 1 wraps to kMin while the left edge moves normally, so the right edge ends up below
    // the left one.
    r.Offset(1, 0);
    EXPECT_EQ(r.mLeft, kMin + 1);
    EXPECT_EQ(r.mRight, kMin);
    // The source is 2^32 - 1 wide and high, which wraps to -1; its corners still map onto the
    // target's: (kMax - kMin) * 10 / -1 is -(2^32 - 1) * 10, which is 10 modulo 2^32.
    CLRect huge{kMin, kMin, kMax, kMax};
    huge.MapRect(CLRect{kMin, kMin, kMax, kMax}, CLRect{0, 0, 10, 10});
    EXPECT_EQ(huge, (CLRect{0, 0, 10, 10}));
    // Twice the target's centre, 2 kMax - 1, wraps to -3: the move is (-3 - 10) / 2 = -6.
    huge.CenterIn(CLRect{kMax - 1, kMax - 1, kMax, kMax});
    EXPECT_EQ(huge, (CLRect{-6, -6, 4, 4}));
}

TEST(NativeCoordsTest, RoundingTakesHalvesAwayFromZero)
{
    struct Case {
        f64 mValue;
        i32 mExpected;
    };
    // Values beyond 32 bits stop at the nearest limit and not-a-number gives 0; a plain cast of
    // either to an integer would be undefined.
    const Case cases[] = {
        {0.5, 1},       {-0.5, -1},     {1.49, 1},  {-1.49, -1}, {2.5, 3},
        {0.49999, 0},   {-7.0, -7},     {1e12, 2147483647},
        {-1e12, -2147483647 - 1},       {std::nan(""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundCoord(c.mValue), c.mExpected) << c.mValue;
}

TEST(NativeCoordsTest, FlippingConversionsMirrorYAtTheGivenHeight)
{
    // y is mirrored as height minus y: 100 - 20.4 = 79.6, which rounds to 80. x is only rounded.
    const CLPoint p = FromCocoaPoint(LNativePoint{10.5, 20.4}, 100);
    EXPECT_EQ(p, (CLPoint{11, 80}));

    // Mirroring exchanges the horizontal edges: the top is 100 - (0 + 10) = 90 and the bottom 100
    // - 0 = 100.
    const CLRect r = FromCocoaRect(LNativeRect{0, 0, 10, 10}, 100);
    EXPECT_EQ(r, (CLRect{0, 90, 10, 100}));

    const LNativeRect back = ToCocoaRect(CLRect{0, 90, 10, 100}, 100);
    EXPECT_EQ(back.mX, 0);
    EXPECT_EQ(back.mY, 0);
    EXPECT_EQ(back.mWidth, 10);
    EXPECT_EQ(back.mHeight, 10);

    const LNativePoint q = ToCocoaPoint(CLPoint{3, 30}, 100);
    EXPECT_EQ(q.mX, 3);
    EXPECT_EQ(q.mY, 70);

    // Nothing is mirrored here: y stays 5, and the right and bottom edges turn into sizes, 14 - 4
    // and 25 - 5.
    const LNativeRect plain = ToNSRect(CLRect{4, 5, 14, 25});
    EXPECT_EQ(plain.mX, 4);
    EXPECT_EQ(plain.mY, 5);
    EXPECT_EQ(plain.mWidth, 10);
    EXPECT_EQ(plain.mHeight, 20);
}

TEST(NativeCoordsTest, NoScreenWithoutAWindowSystem)
{
    EXPECT_EQ(MainScreenHeight(), 0);
}

}  // namespace

// Regions: the edge cases of the representation, and every operation against a brute-force
// bitmap over random rectangle sets (fixed seed, printed on failure). The bitmap covers
// [-kMargin, kSize + kMargin) in both axes; the random rectangles lie in [0, kSize).

#include "framework/LRegion.h"

#include "foundation/LRandom.h"
#include "tests/framework/CLRectPrint.h"

#include <gtest/gtest.h>

#include <bitset>
#include <vector>

namespace {

// Tests the region operations on random input by working them out twice, once on the region and
// once on a grid of bits. MakeRandomSet draws rectangles and builds both side by side; a test then
// applies an operation to the region and the matching per-pixel rule to the grid. ExpectArea
// compares the two: it samples the region into a grid, checks its run words and bounds, and
// rebuilds the area row by row to see that equal areas compare equal. The remaining tests use
// fixed rectangles for null holders, merging, clamping, sharing and scaling.
constexpr i32 kSize = 40;
// The margin has to exceed the farthest a test displaces area: offsets reach 8 pixels, growth 4,
// and mapped targets lie between -4 and 41. Beyond it the model loses pixels that the region still
// has, and the comparison would fail for a correct region.
constexpr i32 kMargin = 24;
constexpr i32 kSpan = kSize + 2 * kMargin;

// A set of pixels, the model of a region.
struct Bitmap {
    // One bit per pixel of the 88 x 88 window, row after row, so pixel (0, 0) has index 24 * 88 +
    // 24 = 2136.
    std::bitset<kSpan * kSpan> mBits;

    static bool Inside(i32 x, i32 y)
    {
        return x >= -kMargin && x < kSize + kMargin && y >= -kMargin && y < kSize + kMargin;
    }
    bool Get(i32 x, i32 y) const
    {
        // The range test comes first because the bitset's operator[] does not check its index.
        // Pixels outside the window read as clear, so callers may look up displaced neighbours or
        // scan past the edge.
        return Inside(x, y) && mBits[size_t((y + kMargin) * kSpan + (x + kMargin))];
    }
    void Set(i32 x, i32 y, bool on)
    {
        // Without this test x = -25 at y = 0 would give index 24 * 88 - 1, the last pixel of the
        // row above.
        if (Inside(x, y))
            mBits[size_t((y + kMargin) * kSpan + (x + kMargin))] = on;
    }
    void Fill(const CLRect& r)
    {
        // Right and bottom are exclusive: {2, 3, 4, 4} sets (2, 3) and (3, 3), and a rectangle
        // whose right is not above its left sets nothing.
        for (i32 y = r.mTop; y < r.mBottom; ++y)
            for (i32 x = r.mLeft; x < r.mRight; ++x)
                Set(x, y, true);
    }
    // Asks pixel(x, y) once for every position of the window, so the model of an operation is
    // written as the rule for one result pixel.
    template <class F>
    static Bitmap Each(F pixel)
    {
        Bitmap out;
        for (i32 y = -kMargin; y < kSize + kMargin; ++y)
            for (i32 x = -kMargin; x < kSize + kMargin; ++x)
                out.Set(x, y, pixel(x, y));
        return out;
    }
    // Grows a box by one 1 x 1 rectangle per set pixel. With no pixel set the default CLRect comes
    // back, and ExpectArea compares it with the bounds of a null region.
    CLRect BoundingBox() const
    {
        CLRect box;
        for (i32 y = -kMargin; y < kSize + kMargin; ++y)
            for (i32 x = -kMargin; x < kSize + kMargin; ++x)
                if (Get(x, y))
                    box.Union(CLRect{x, y, x + 1, y + 1});
        return box;
    }
};

Bitmap Raster(const LRegionRef& region)
{
    // Goes through ContainsPoint alone, so it sees the region only inside the window; area farther
    // out shows up in the bounds check of ExpectArea.
    return Bitmap::Each([&](i32 x, i32 y) { return LRegion::ContainsPoint(region, {x, y}); });
}

// The canonical form that equality relies on, checked word by word.
void ExpectCanonical(const LRegionRef& region, const char* what)
{
    // Null is the canonical empty region and has nothing further to check.
    if (!region)
        return;
    const CLRect b = LRegion::Bounds(region);
    // A fatal assertion leaves only this helper. The caller goes on with its own checks.
    ASSERT_FALSE(b.IsEmpty()) << what;
    const i32* runs = region->Runs();
    if (!runs)
        return;
    // Word 0 is the count of words including itself. One rectangle as runs would take 1 + 4 + 2 =
    // 7: the count, a band of top, span count, left and right, and a closing band of top and 0.
    ASSERT_NE(runs[0], 7) << what << ": one rectangle must be plain";
    CLRect tight;
    std::vector<i32> prev;
    // The first top must already be greater than this, so a region starting at INT32_MIN itself
    // would fail here; the random sets stay far from it.
    i32 prevTop = INT32_MIN;
    i32 i = 1;
    bool first = true;
    while (i < runs[0]) {
        const i32 top = runs[i];
        const i32 n = runs[i + 1];
        EXPECT_GT(top, prevTop) << what << ": band tops rise";
        std::vector<i32> spans(runs + i + 2, runs + i + 2 + 2 * n);
        // Neighbouring edges are compared across span borders too. Left < right means a span is
        // not empty, and right < next left means two spans never touch, since touching ones have
        // to be joined. A band with no spans skips the loop.
        for (i32 k = 0; k + 1 < 2 * n; ++k)
            EXPECT_LT(spans[k], spans[k + 1]) << what << ": spans sorted, apart, not empty";
        if (first)
            EXPECT_GT(n, 0) << what << ": the first band holds spans";
        else
            EXPECT_NE(spans, prev) << what << ": successive bands differ";
        // Moves to the next band's top, which is also the bottom of the band just read.
        i += 2 + 2 * n;
        // An empty band in the middle is allowed and stands for a vertical gap. The closing band
        // is empty as well, so the check that successive bands differ also rules out an empty band
        // just before it.
        if (i >= runs[0])
            EXPECT_EQ(n, 0) << what << ": the closing band is empty";
        else
            for (i32 k = 0; k < n; ++k)
                tight.Union(CLRect{spans[2 * k], top, spans[2 * k + 1], runs[i]});
        prev = spans;
        prevTop = top;
        first = false;
    }
    // The bands must end exactly at the count; a last band whose span count runs past it leaves i
    // too large.
    EXPECT_EQ(i, runs[0]) << what;
    EXPECT_EQ(tight, b) << what << ": the bounds are tight";
}

struct RandomSet {
    std::vector<CLRect> mRects;
    LRegionRef mRegion;
    Bitmap mBits;
};

// Builds 1 to 7 rectangles that may overlap, adding every one to the list, the bitmap and the
// region. The region starts as a null holder, so the first Union also covers that case.
RandomSet MakeRandomSet(LRandom& random)
{
    RandomSet s;
    const u32 count = 1 + random.Next() % 7;
    for (u32 i = 0; i < count; ++i) {
        const i32 l = i32(random.Next() % kSize);
        const i32 t = i32(random.Next() % kSize);
        // Gives l + 1 to 40, so the rectangle is never empty and never leaves [0, 40): for l = 39
        // the remainder is 0 and r is 40. Every draw has its own statement, which fixes their
        // order and keeps a seed repeatable.
        const i32 r = l + 1 + i32(random.Next() % u32(kSize - l));
        const i32 b = t + 1 + i32(random.Next() % u32(kSize - t));
        s.mRects.push_back({l, t, r, b});
        s.mBits.Fill({l, t, r, b});
        LRegion::Union(s.mRegion, LRegion::FromRect({l, t, r, b}));
    }
    return s;
}

// The same area built another way: one rectangle per run of pixels in each row, rows bottom up.
LRegionRef FromRows(const Bitmap& bits)
{
    // Many thin rectangles in the opposite vertical order put the merging of spans and bands to
    // work. The result must equal a region built from a few large rectangles.
    LRegionRef out;
    for (i32 y = kSize + kMargin - 1; y >= -kMargin; --y) {
        for (i32 x = -kMargin; x < kSize + kMargin;) {
            if (!bits.Get(x, y)) {
                ++x;
                continue;
            }
            i32 end = x;
            // Stops at the window's right edge without a bound, because Get is false there. Pixels
            // 3 to 5 of a row give end = 6 and the rectangle {3, y, 6, y + 1}.
            while (bits.Get(end, y))
                ++end;
            LRegion::Union(out, LRegion::FromRect({x, y, end, y + 1}));
            x = end;
        }
    }
    return out;
}

void ExpectArea(const LRegionRef& region, const Bitmap& model, const char* what)
{
    ExpectCanonical(region, what);
    EXPECT_TRUE(Raster(region).mBits == model.mBits) << what;
    // Also catches area outside the window, which the raster comparison above cannot see.
    EXPECT_EQ(LRegion::Bounds(region), model.BoundingBox()) << what;
    EXPECT_TRUE(LRegion::Equals(region, FromRows(model))) << what << ": canonical form";
    EXPECT_EQ(region.Get() == nullptr, model.mBits.none()) << what << ": empty is null";
}

class LRegionModelTest : public ::testing::Test {
protected:
    // The three tests seed with kSeed, kSeed + 1 and kSeed + 2 and so draw different sets. Rounds
    // are not seeded singly: to repeat a failing one, the rounds before it have to run too.
    static constexpr u32 kSeed = 20260315;
    static constexpr int kRounds = 300;
};

TEST_F(LRegionModelTest, SetOperationsMatchTheBitmap)
{
    LRandom random(kSeed);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(::testing::Message() << "seed " << kSeed << " round " << round);
        RandomSet a = MakeRandomSet(random);
        RandomSet b = MakeRandomSet(random);
        ExpectArea(a.mRegion, a.mBits, "union of the rectangles");

        // Pairs an operation with its truth table for one pixel. The lambdas capture nothing,
        // which is what lets them convert to plain function pointers.
        struct Op {
            const char* mName;
            void (*mRun)(LRegionRef&, const LRegionRef&);
            bool (*mModel)(bool, bool);
        };
        const Op ops[] = {
            {"intersect", LRegion::Intersect, [](bool p, bool q) { return p && q; }},
            {"union", LRegion::Union, [](bool p, bool q) { return p || q; }},
            {"xor", LRegion::Xor, [](bool p, bool q) { return p != q; }},
            {"subtract", LRegion::Subtract, [](bool p, bool q) { return p && !q; }},
        };
        for (const Op& op : ops) {
            // Copies the holder, not the region, so the operation starts on an object that a still
            // holds. It must leave that object alone, and the last check of the loop looks at a
            // again for this reason.
            LRegionRef result = a.mRegion;
            op.mRun(result, b.mRegion);
            const Bitmap model = Bitmap::Each(
                [&](i32 x, i32 y) { return op.mModel(a.mBits.Get(x, y), b.mBits.Get(x, y)); });
            ExpectArea(result, model, op.mName);
            ExpectArea(a.mRegion, a.mBits, "the shared operand is untouched");
        }
    }
}

TEST_F(LRegionModelTest, PointAndRectangleTestsMatchTheBitmap)
{
    LRandom random(kSeed + 1);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(::testing::Message() << "seed " << kSeed + 1 << " round " << round);
        RandomSet a = MakeRandomSet(random);
        for (int k = 0; k < 20; ++k) {
            // Corners run from -2 to 41 and sizes from 0 to 5, so some rectangles hang over the
            // edge of the random area and some are empty. An empty one leaves hit false, and
            // IntersectsRect has to agree.
            const i32 l = i32(random.Next() % (kSize + 4)) - 2;
            const i32 t = i32(random.Next() % (kSize + 4)) - 2;
            const CLRect r{l, t, l + i32(random.Next() % 6), t + i32(random.Next() % 6)};
            bool hit = false;
            for (i32 y = r.mTop; y < r.mBottom; ++y)
                for (i32 x = r.mLeft; x < r.mRight; ++x)
                    hit = hit || a.mBits.Get(x, y);
            EXPECT_EQ(LRegion::IntersectsRect(a.mRegion, r), hit) << r;
        }
        EXPECT_EQ(LRegion::IsSingleCell(a.mRegion), a.mBits.mBits.count() == 1);
    }
}

TEST_F(LRegionModelTest, OffsetInsetAndMappingMatchTheBitmap)
{
    LRandom random(kSeed + 2);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(::testing::Message() << "seed " << kSeed + 2 << " round " << round);
        RandomSet a = MakeRandomSet(random);

        // Gives -8 to 8, so the moved area lies within [-8, 48).
        const i32 dx = i32(random.Next() % 17) - 8;
        const i32 dy = i32(random.Next() % 17) - 8;
        LRegionRef moved = a.mRegion;
        LRegion::Offset(moved, dx, dy);
        // The model looks backwards from the result: with dx = 3, pixel 10 is set when pixel 7 of
        // the source was.
        ExpectArea(moved, Bitmap::Each([&](i32 x, i32 y) { return a.mBits.Get(x - dx, y - dy); }),
                   "offset");

        // Shrinking keeps a pixel whose two diagonal neighbours at (sx, sy) are in the region;
        // growing is the dilation by the box of (gx, gy), as the union of grown rectangles.
        const i32 ix = i32(random.Next() % 9) - 4;
        const i32 iy = i32(random.Next() % 9) - 4;
        // Positive amounts shrink and negative ones grow, each axis by itself. For ix = 3 and iy =
        // -2 this gives sx = 3, sy = 0, gx = 0 and gy = 2: shrink sideways, then grow up and down.
        const i32 sx = ix > 0 ? ix : 0, sy = iy > 0 ? iy : 0;
        const i32 gx = ix < 0 ? -ix : 0, gy = iy < 0 ? -iy : 0;
        // Only three positions are looked at, not the whole box between them. With sx = 3 and sy =
        // 0 a pixel stays although its right neighbour is a hole, as long as the pixels 3 to the
        // left and 3 to the right are set.
        const Bitmap shrunk = Bitmap::Each([&](i32 x, i32 y) {
            return a.mBits.Get(x, y) && a.mBits.Get(x - sx, y - sy) && a.mBits.Get(x + sx, y + sy);
        });
        // Reads shrunk and not the source, so the shrinking axis is settled before the other
        // grows. With gx = gy = 0 the box is the pixel itself and shrunk passes through unchanged.
        const Bitmap grown = Bitmap::Each([&](i32 x, i32 y) {
            for (i32 qy = y - gy; qy <= y + gy; ++qy)
                for (i32 qx = x - gx; qx <= x + gx; ++qx)
                    if (shrunk.Get(qx, qy))
                        return true;
            return false;
        });
        LRegionRef inset = a.mRegion;
        LRegion::Inset(inset, ix, iy);
        ExpectArea(inset, grown, "inset");

        // Scaling by a whole factor from a source that is not at the origin maps each pixel
        // onto a k x k block; the same size only moves.
        const i32 k = 1 + i32(random.Next() % 3);
        // The corner is 0 to 4 and the far edges are at 13, so the source is 9 to 13 pixels wide
        // and high. Braces evaluate their draws from left to right, which keeps the sequence
        // fixed.
        const CLRect from{i32(random.Next() % 5), i32(random.Next() % 5), kSize / 3, kSize / 3};
        // Supplies only the target's corner, -4 to 2; the size comes from the source times k.
        const CLRect to{i32(random.Next() % 7) - 4, i32(random.Next() % 7) - 4, 0, 0};
        const CLRect target{to.mLeft, to.mTop, to.mLeft + k * from.Width(),
                            to.mTop + k * from.Height()};
        // Cut to the source rectangle first, so the model needs no rule for area outside it. The
        // cut may leave nothing, and then MapRect gets a null region.
        LRegionRef part = a.mRegion;
        LRegion::Intersect(part, LRegion::FromRect(from));
        LRegionRef mapped = part;
        LRegion::MapRect(mapped, from, target);
        const Bitmap partBits = Raster(part);
        ExpectArea(mapped, Bitmap::Each([&](i32 x, i32 y) {
                       // The tests for >= 0 are needed because division rounds towards zero: with
                       // k = 3, -1 / 3 is 0 and would repeat the first source column to the left
                       // of the target. No upper test is needed, as part has no pixels past the
                       // source's far edges.
                       const i32 sxp = x - target.mLeft, syp = y - target.mTop;
                       return sxp >= 0 && syp >= 0 &&
                              partBits.Get(from.mLeft + sxp / k, from.mTop + syp / k);
                   }),
                   "mapped");
    }
}

TEST(LRegionTest, EmptyRectanglesAndNullRegions)
{
    // Zero width and a right edge left of the left edge both give a null region.
    EXPECT_FALSE(LRegion::FromRect({5, 5, 5, 10}));
    EXPECT_FALSE(LRegion::FromRect({5, 5, 4, 10}));
    EXPECT_EQ(LRegion::Bounds(LRegionRef()), (CLRect{0, 0, 0, 0}));
    EXPECT_FALSE(LRegion::ContainsPoint(LRegionRef(), {0, 0}));
    EXPECT_TRUE(LRegion::Equals(LRegionRef(), LRegionRef()));

    LRegionRef a = LRegion::FromRect({0, 0, 10, 10});
    // Both holders refer to one object, so the operations below get the same region as target and
    // as operand.
    LRegionRef self = a;
    LRegion::Xor(self, a);
    EXPECT_FALSE(self) << "xor with itself";
    self = a;
    LRegion::Subtract(self, a);
    EXPECT_FALSE(self) << "subtracted from itself";
    LRegionRef null;
    LRegion::Union(null, a);
    EXPECT_EQ(null.Get(), a.Get()) << "a null holder takes the other, shared";
}

TEST(LRegionTest, TouchingRectanglesJoinIntoOnePlainRectangle)
{
    LRegionRef r = LRegion::FromRect({0, 0, 5, 5});
    // The right edge of the first is the left edge of the second. Edges are half open, so the two
    // touch without overlapping and must join into one span.
    LRegion::Union(r, LRegion::FromRect({5, 0, 10, 5}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Runs(), nullptr);
    EXPECT_EQ(LRegion::Bounds(r), (CLRect{0, 0, 10, 5}));
    LRegion::Union(r, LRegion::FromRect({0, 5, 10, 8}));
    EXPECT_EQ(r->Runs(), nullptr) << "stacked bands of equal spans merge";
    EXPECT_TRUE(LRegion::Equals(r, LRegion::FromRect({0, 0, 10, 8})));
    EXPECT_FALSE(LRegion::Equals(r, LRegion::FromRect({0, 0, 10, 9})));
}

TEST(LRegionTest, AHoleMakesThreeBands)
{
    LRegionRef r = LRegion::FromRect({0, 0, 10, 10});
    LRegion::Subtract(r, LRegion::FromRect({3, 4, 6, 7}));
    ASSERT_TRUE(r);
    // Count 17, then the bands: top 0 with the span 0-10, top 4 with 0-3 and 6-10, top 7 with
    // 0-10, and the closing top 10 with no spans. That is 1 + 4 + 6 + 4 + 2 words.
    const i32 expected[] = {17, 0, 1, 0, 10, 4, 2, 0, 3, 6, 10, 7, 1, 0, 10, 10, 0};
    ASSERT_NE(r->Runs(), nullptr);
    // Must hold before 17 words are read from the pointer below.
    ASSERT_EQ(r->Runs()[0], 17);
    EXPECT_EQ(std::vector<i32>(r->Runs(), r->Runs() + 17),
              std::vector<i32>(expected, expected + 17));
    LArrayOf<CLRect> rects;
    ASSERT_TRUE(LRegion::GetRects(r, rects));
    // The rectangles come band by band from the top, and from left to right within a band.
    ASSERT_EQ(rects.Count(), 4u);
    EXPECT_EQ(rects[0], (CLRect{0, 0, 10, 4}));
    EXPECT_EQ(rects[1], (CLRect{0, 4, 3, 7}));
    EXPECT_EQ(rects[2], (CLRect{6, 4, 10, 7}));
    EXPECT_EQ(rects[3], (CLRect{0, 7, 10, 10}));
}

TEST(LRegionTest, OffsetSaturatesAtTheEndsOfTheRange)
{
    LRegionRef r = LRegion::FromRect({INT32_MAX - 10, 0, INT32_MAX - 2, 4});
    // The left edge moves to INT32_MAX - 5, while the right one would pass the end by 3 and stops
    // at INT32_MAX, so the width drops from 8 to 5. The next move brings both edges to INT32_MAX
    // and nothing is left.
    LRegion::Offset(r, 5, 0);
    EXPECT_EQ(LRegion::Bounds(r), (CLRect{INT32_MAX - 5, 0, INT32_MAX, 4}));
    LRegion::Offset(r, 10, 0);
    EXPECT_FALSE(r) << "collapsed at the top of the range";

    // In a banded region the span that collapses goes and the rest is canonical again.
    LRegionRef banded = LRegion::FromRect({INT32_MIN + 2, 0, INT32_MIN + 4, 2});
    LRegion::Union(banded, LRegion::FromRect({0, 0, 6, 4}));
    // Both edges of the far span stop at INT32_MIN, so it vanishes. The bands 0-2 and 2-4 are then
    // left with the same span, -10 to -4, and must merge into a plain rectangle.
    LRegion::Offset(banded, -10, 0);
    ASSERT_TRUE(banded);
    EXPECT_EQ(banded->Runs(), nullptr);
    EXPECT_EQ(LRegion::Bounds(banded), (CLRect{-10, 0, -4, 4}));
}

TEST(LRegionTest, AnUnsharedPlainRegionChangesInPlace)
{
    LRegionRef r = LRegion::FromRect({0, 0, 10, 10});
    const LRegion* object = r.Get();
    LRegion::Intersect(r, LRegion::FromRect({2, 2, 20, 20}));
    EXPECT_EQ(r.Get(), object);
    LRegion::Offset(r, 1, 1);
    EXPECT_EQ(r.Get(), object);
    EXPECT_EQ(LRegion::Bounds(r), (CLRect{3, 3, 11, 11}));

    // A second holder makes the object shared, so Offset has to work on a new one. As r keeps the
    // old object alive, the new one cannot have the same address.
    LRegionRef shared = r;
    LRegion::Offset(shared, 1, 1);
    EXPECT_NE(shared.Get(), object);
    EXPECT_EQ(LRegion::Bounds(r), (CLRect{3, 3, 11, 11})) << "the other holder keeps its area";
}

// The source rectangle's corner is taken off once: mapping {10, 10, 15, 15} from {10, 10, 20,
// 20} onto {100, 100, 120, 120} gives the top-left quarter of the target.
TEST(LRegionTest, MappingFromASourceAwayFromTheOriginTakesTheCornerOffOnce)
{
    LRegionRef r = LRegion::FromRect({10, 10, 15, 15});
    // A separate second rectangle makes the region banded. Its edges scale by 2: 18 goes to 100 +
    // (18 - 10) * 2 = 116 and 20 to 120.
    LRegion::Union(r, LRegion::FromRect({18, 18, 20, 20}));
    LRegion::MapRect(r, {10, 10, 20, 20}, {100, 100, 120, 120});
    LRegionRef expected = LRegion::FromRect({100, 100, 110, 110});
    LRegion::Union(expected, LRegion::FromRect({116, 116, 120, 120}));
    EXPECT_TRUE(LRegion::Equals(r, expected)) << LRegion::Bounds(r);
}

} // namespace

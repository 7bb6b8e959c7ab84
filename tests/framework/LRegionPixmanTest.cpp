// Regions against pixman, an independent implementation of the same y-x banded canonical form:
// random rectangle sets over a wide range (fixed seed, printed on failure), every set operation,
// offsets, bounds and the point and rectangle tests. Both libraries keep their bands maximal
// and coalesced, so equal areas give the same list of rectangles, compared in order.

#include "framework/LRegion.h"

#include "foundation/LRandom.h"
#include "tests/framework/CLRectPrint.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <vector>

namespace {

// The failure trace prints the seed and the round. A round depends on all the draws before it, so
// replaying one means running from the start.
constexpr u32 kSeed = 7411;
constexpr int kRounds = 400;

class PixRegion {
public:
    PixRegion() { pixman_region32_init(&mRegion); }
    ~PixRegion() { pixman_region32_fini(&mRegion); }
    // pixman_region32_copy needs an initialised destination. A memberwise copy would share the
    // rectangle storage, and both destructors would then free it. Pair relies on this constructor
    // whenever it is copied.
    PixRegion(const PixRegion& other)
    {
        pixman_region32_init(&mRegion);
        pixman_region32_copy(&mRegion, &other.mRegion);
    }
    PixRegion& operator=(const PixRegion&) = delete;

    pixman_region32_t* Get() { return &mRegion; }
    const pixman_region32_t* Get() const { return &mRegion; }

    std::vector<CLRect> Rects() const
    {
        int n = 0;
        // The boxes belong to the region, so they are copied out rather than returned. The cast
        // allows for a pixman signature that takes a non-const pointer.
        const pixman_box32_t* boxes =
            pixman_region32_rectangles(const_cast<pixman_region32_t*>(&mRegion), &n);
        std::vector<CLRect> out;
        for (int i = 0; i < n; ++i)
            out.push_back({boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
        return out;
    }

private:
    pixman_region32_t mRegion;
};

std::vector<CLRect> Rects(const LRegionRef& region)
{
    LArrayOf<CLRect> rects;
    // A non-fatal check, because Googletest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(LRegion::GetRects(region, rects));
    return std::vector<CLRect>(rects.Data(), rects.Data() + rects.Count());
}

CLRect Extents(const PixRegion& r)
{
    const pixman_box32_t* e = pixman_region32_extents(const_cast<pixman_region32_t*>(r.Get()));
    // Any empty extents become the default rectangle, so that an empty region compares equal
    // whatever coordinates pixman keeps for it.
    if (e->x1 >= e->x2 || e->y1 >= e->y2)
        return CLRect{};
    return {e->x1, e->y1, e->x2, e->y2};
}

struct Pair {
    LRegionRef mOurs;
    PixRegion mTheirs;
};

// Up to 12 rectangles in [-1000, 1000), some of them snapped to a coarse grid so that edges
// often coincide and touch.
Pair MakeSet(LRandom& random)
{
    Pair p;
    const u32 count = 1 + random.Next() % 12;
    for (u32 i = 0; i < count; ++i) {
        auto coord = [&] {
            const i32 v = i32(random.Next() % 2000) - 1000;
            // Integer division cuts towards zero, so snapping turns 370 into 300 and -950 into
            // -900.
            return random.Next() % 2 ? v / 100 * 100 : v;
        };
        // Each initialiser is complete before the next begins, so the draws come in a fixed order
        // and a seed gives the same set with any compiler.
        i32 l = coord(), r = coord(), t = coord(), b = coord();
        if (r < l)
            std::swap(l, r);
        if (b < t)
            std::swap(t, b);
        // Rectangles without area are skipped, so a set can hold fewer than count of them or even
        // be empty.
        if (l == r || t == b)
            continue;
        LRegion::Union(p.mOurs, LRegion::FromRect({l, t, r, b}));
        // pixman takes a width and a height here where LRegion takes the right and bottom edges.
        pixman_region32_union_rect(p.mTheirs.Get(), p.mTheirs.Get(), l, t, u32(r - l), u32(b - t));
    }
    return p;
}

void ExpectSame(const LRegionRef& ours, const PixRegion& theirs, const char* what)
{
    EXPECT_EQ(Rects(ours), theirs.Rects()) << what;
    EXPECT_EQ(LRegion::Bounds(ours), Extents(theirs)) << what;
}

TEST(LRegionPixmanTest, SetOperationsGiveTheSameRectangles)
{
    LRandom random(kSeed);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(::testing::Message() << "seed " << kSeed << " round " << round);
        Pair a = MakeSet(random);
        Pair b = MakeSet(random);
        // Checks the inputs first, so a fault in building the sets is not mistaken for one in the
        // operations below.
        ExpectSame(a.mOurs, a.mTheirs, "union of the rectangles");

        // The operations change their first argument, so each starts from a new copy of a.mOurs,
        // which has to keep its value throughout the round.
        LRegionRef ours = a.mOurs;
        LRegion::Intersect(ours, b.mOurs);
        PixRegion theirs;
        pixman_region32_intersect(theirs.Get(), a.mTheirs.Get(), b.mTheirs.Get());
        ExpectSame(ours, theirs, "intersect");

        ours = a.mOurs;
        LRegion::Union(ours, b.mOurs);
        pixman_region32_union(theirs.Get(), a.mTheirs.Get(), b.mTheirs.Get());
        ExpectSame(ours, theirs, "union");

        ours = a.mOurs;
        LRegion::Subtract(ours, b.mOurs);
        pixman_region32_subtract(theirs.Get(), a.mTheirs.Get(), b.mTheirs.Get());
        ExpectSame(ours, theirs, "subtract");

        // pixman has no xor: (a - b) + (b - a).
        ours = a.mOurs;
        LRegion::Xor(ours, b.mOurs);
        PixRegion ba;
        pixman_region32_subtract(ba.Get(), b.mTheirs.Get(), a.mTheirs.Get());
        // theirs still holds a - b from the subtract step above, so that step must stay directly
        // before this one.
        pixman_region32_union(theirs.Get(), theirs.Get(), ba.Get());
        ExpectSame(ours, theirs, "xor");
    }
}

TEST(LRegionPixmanTest, OffsetAndTheTestsAgree)
{
    LRandom random(kSeed + 1);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(::testing::Message() << "seed " << kSeed + 1 << " round " << round);
        Pair a = MakeSet(random);
        const i32 dx = i32(random.Next() % 4001) - 2000;
        const i32 dy = i32(random.Next() % 4001) - 2000;
        LRegionRef moved = a.mOurs;
        LRegion::Offset(moved, dx, dy);
        // A copy is moved, because the point and rectangle tests below use the set at its old
        // place on both sides.
        PixRegion theirs(a.mTheirs);
        pixman_region32_translate(theirs.Get(), dx, dy);
        ExpectSame(moved, theirs, "offset");

        for (int k = 0; k < 40; ++k) {
            // Points run from -1100 to 1099, up to 100 beyond the sets, so some miss the bounds
            // entirely.
            const i32 x = i32(random.Next() % 2200) - 1100;
            const i32 y = i32(random.Next() % 2200) - 1100;
            EXPECT_EQ(LRegion::ContainsPoint(a.mOurs, {x, y}),
                      pixman_region32_contains_point(a.mTheirs.Get(), x, y, nullptr) != 0)
                << x << ", " << y;
            const u32 w = 1 + random.Next() % 300, h = 1 + random.Next() % 300;
            pixman_box32_t box{x, y, x + i32(w), y + i32(h)};
            // pixman tells apart outside, inside and partly inside. Anything but outside counts as
            // intersecting.
            EXPECT_EQ(LRegion::IntersectsRect(a.mOurs, {x, y, x + i32(w), y + i32(h)}),
                      pixman_region32_contains_rectangle(a.mTheirs.Get(), &box) != PIXMAN_REGION_OUT)
                << box.x1 << ", " << box.y1 << ", " << box.x2 << ", " << box.y2;
        }
    }
}

} // namespace

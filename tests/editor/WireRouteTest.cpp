// Wire routes as tables: default shapes for the places of source and destination, stored
// offsets applied and read back, snapping, normalising, every segment dragged, re-fitting
// after a part moved, the segment handles at the edges of their tolerance, the step lists and
// the point where two routes from one output part, and coordinates at the ends of 32 bits.
// The expected numbers follow by hand from the route's path
// (x0, y0) -> (xa, y0) -> (xa, ym) -> (xb, ym) -> (xb, y1) -> (x1, y1).

#include "editor/WireRoute.h"
#include "tests/editor/WireRouteShapes.h"
#include "tests/framework/CLRectPrint.h"

#include <gtest/gtest.h>

using namespace routetest;

namespace {

// The ends most cases use: a forward route going down, a forward one along one row, a
// backward one (the input left of the output).
constexpr CLPoint kStart{0, 0};
// With this end the stubs, 4 pixels long, stop at x 4 and x 96, and the rows 0 and 40 leave room
// for a middle row that is near one, near the other or near neither.
constexpr CLPoint kDown{100, 40};
// The row lies at y 10 and not at 0 so that an offset and a coordinate cannot be mixed up
// unnoticed: offset 0 has to read as ym 10, and offset -20 as ym -10.
constexpr CLPoint kRowStart{0, 10};
constexpr CLPoint kRowEnd{100, 10};
// Here the stubs end outside the span of the two points, at x 104 and x -4, so the middle row runs
// back over the whole distance.
constexpr CLPoint kBackStart{100, 0};
constexpr CLPoint kBackEnd{0, 40};

// The shape turns on whether the end lies at least 8 pixels right of the start, which is room for
// a stub of 4 at each side. With that room both verticals stand half-way and the middle row stays
// on the start row, so 0 to 100 gives 50, 50. Without it the route goes out to x0 + 4, comes back
// to x1 - 4 and crosses half-way between the rows: (0, 0) to (7, 20) gives 4, 3 and 10.
TEST(WireRouteTest, DefaultShapesFollowWhereTheDestinationLies)
{
    struct Case {
        const char* mWhat;
        CLPoint mStart, mEnd;
        bool mForward;
        Shape mShape;
    };
    // Halving cuts toward zero, so -101 and 0 meet at -50 and the rows 0 and 41 at 20. In the last
    // case the sum of the ends is only -1, half of which is 0, but their difference does not fit
    // in 32 bits: x0 + (x1 - x0) / 2 worked out in i32 would overflow.
    const Case cases[] = {
        {"right, same row: one vertical half-way", {0, 0}, {100, 0}, true, {50, 50, 0}},
        {"right and below", {0, 0}, {100, 40}, true, {50, 50, 0}},
        {"right and above", {0, 40}, {100, 0}, true, {50, 50, 40}},
        {"half-way rounds toward zero", {-101, 0}, {0, 10}, true, {-50, -50, 0}},
        {"just forward: stubs touch", {0, 0}, {8, 20}, true, {4, 4, 0}},
        {"just backward: stubs cross", {0, 0}, {7, 20}, false, {4, 3, 10}},
        {"left and below", {100, 0}, {0, 30}, false, {104, -4, 15}},
        {"left and above", {100, 30}, {0, 0}, false, {104, -4, 15}},
        {"straight below", {0, 0}, {0, 41}, false, {4, -4, 20}},
        {"left, same row", {100, 5}, {0, 5}, false, {104, -4, 5}},
        {"half-way of the widest span is exact", {INT32_MIN, 0}, {INT32_MAX, 0}, true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        WireRoute route;
        route.SetEnds(c.mStart, c.mEnd);
        route.MakeDefault();
        EXPECT_EQ(route.IsForward(), c.mForward);
        EXPECT_EQ(ShapeOf(route), c.mShape);
    }
}

// All three offsets count from the start point, also that of the second vertical: on the backward
// route from x 100 the offsets 10 and -110 stand for 110 and -10. The values are then limited and
// normalised, so a route may come out different from what was stored, as offset 200 does when it
// ends at the stub's x, 96.
TEST(WireRouteTest, StoredOffsetsGiveTheNormalFormAndBecomeTheSavedValues)
{
    struct Case {
        const char* mWhat;
        CLPoint mStart, mEnd;
        i32 mOffsets[3];
        Shape mShape;
    };
    // The limit at the start is the start itself and not the end of its stub: -10 is raised to 0,
    // and a single vertical at offset 0 stays there. Only where a vertical has no length does the
    // stub come back, as on one row, where offsets of 0 give 4 and 96.
    const Case cases[] = {
        {"zero offsets: one vertical at the start", kStart, kDown, {0, 0, 0}, {0, 0, 0}},
        {"one vertical", kStart, kDown, {50, 50, 0}, {50, 50, 0}},
        {"five segments", kStart, kDown, {30, 70, 20}, {30, 70, 20}},
        {"middle row on the start row: the second vertical only", kStart, kDown, {30, 70, 0},
         {70, 70, 0}},
        {"middle row on the end row: the first vertical only", kStart, kDown, {30, 70, 40},
         {30, 30, 0}},
        {"one vertical with a middle row: the row drops", kStart, kDown, {30, 30, 20}, {30, 30, 0}},
        {"first vertical left of the start", kStart, kDown, {-10, 50, 20}, {0, 50, 20}},
        {"second vertical past the end stub", kStart, kDown, {30, 200, 20}, {30, 96, 20}},
        {"one row: stubs at both ends", kRowStart, kRowEnd, {0, 0, 0}, {4, 96, 10}},
        {"one row with a detour", kRowStart, kRowEnd, {30, 70, -20}, {30, 70, -10}},
        {"backward, middle row on the start row", kBackStart, kBackEnd, {0, 0, 0}, {104, -4, 0}},
        {"backward", kBackStart, kBackEnd, {10, -110, 20}, {110, -10, 20}},
        {"backward, middle row on the end row", kBackStart, kBackEnd, {10, -110, 40},
         {110, -4, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        // No case expects a 7, so a current or saved value that ApplyOffsets failed to write shows
        // up in the two checks that follow.
        WireRoute route = Route(c.mStart, c.mEnd, {7, 7, 7});
        route.ApplyOffsets(c.mOffsets);
        EXPECT_EQ(ShapeOf(route), c.mShape);
        EXPECT_EQ(SavedOf(route), c.mShape);

        // Read back (the current values become the saved ones) and applied to a fresh route
        // between the same ends: the same route.
        route.mSavedXa = route.mSavedXb = route.mSavedYm = 7;
        i32 offsets[3];
        route.GetOffsets(offsets);
        EXPECT_EQ(SavedOf(route), c.mShape);
        WireRoute again = Route(c.mStart, c.mEnd, {0, 0, 0});
        // These offsets describe a route already in normal form, and applying them must not change
        // it again. Otherwise a route would drift a little with each store and load.
        again.ApplyOffsets(offsets);
        EXPECT_EQ(ShapeOf(again), c.mShape);
    }
}

// A route between the ends before and after one operation.
struct OperationCase {
    const char* mWhat;
    CLPoint mStart, mEnd;
    Shape mBefore, mAfter;
};

// Runs one parameterless operation on a fresh route per case and compares the current shape; the
// saved values are not looked at. Taking the table by reference lets the compiler work out N, so a
// case can be added without touching a count.
template <size_t N>
void ExpectEach(const OperationCase (&cases)[N], void (WireRoute::*operation)())
{
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(c.mWhat);
        WireRoute route = Route(c.mStart, c.mEnd, c.mBefore);
        (route.*operation)();
        EXPECT_EQ(ShapeOf(route), c.mAfter);
    }
}

// Less than 4 pixels counts as close. Verticals at 40 and 43 meet at 83 / 2 = 41, while 40 and 44
// stay apart. The mean is then kept clear of the stubs: 99 and 97 average 98, which moves back to
// 96. Backward verticals are not joined however close they are, because no single x would leave
// room for both stubs; with ends at 0 and 7 these stop at 4 and 3.
TEST(WireRouteTest, SnappingJoinsCloseVerticalsAndRows)
{
    // The results are not in normal form: joined verticals keep their middle row at 20, and {30,
    // 70, 0} keeps a first vertical that has no length. Removing such leftovers is the work of
    // Normalize, which has to run after Snap when the route is to be stored.
    const OperationCase cases[] = {
        {"verticals 3 apart join at their mean", kStart, kDown, {40, 43, 20}, {41, 41, 20}},
        {"crossed verticals 3 apart join", kStart, kDown, {43, 40, 20}, {41, 41, 20}},
        {"verticals 4 apart stay", kStart, kDown, {40, 44, 20}, {40, 44, 20}},
        // The mean lies inside a stub: both join at the stub's end, no jog between them.
        {"mean within the start stub", kStart, kDown, {4, 2, 20}, {4, 4, 20}},
        {"mean within the end stub", kStart, kDown, {99, 97, 20}, {96, 96, 20}},
        {"middle row 3 below the start row joins it", kStart, kDown, {30, 70, 3}, {30, 70, 0}},
        {"middle row 4 below the start row stays", kStart, kDown, {30, 70, 4}, {30, 70, 4}},
        {"middle row 3 above the end row joins it", kStart, kDown, {30, 70, 37}, {30, 70, 40}},
        {"middle row 4 above the end row stays", kStart, kDown, {30, 70, 36}, {30, 70, 36}},
        {"middle row beyond the end row joins it", kStart, kDown, {30, 70, 42}, {30, 70, 40}},
        {"equally near both rows: the start row", kStart, {100, 6}, {30, 70, 3}, {30, 70, 0}},
        {"backward verticals keep their stubs", {0, 0}, {7, 40}, {4, 3, 20}, {4, 3, 20}},
        {"backward, far apart", kBackStart, kBackEnd, {104, -4, 20}, {104, -4, 20}},
    };
    ExpectEach(cases, &WireRoute::Snap);
}

// A vertical without length has an x that nobody sees, so it gets a fixed value and routes that
// look alike compare alike. A forward route folds into one vertical, the second if the middle row
// lies on the start row and the first if it lies on the end row, with ym set back to the start
// row. A backward route cannot fold; its hidden vertical returns to the stub's end, 120 to 104 or
// -30 to -4.
TEST(WireRouteTest, NormalisingDropsWhatThePathDoesNotShow)
{
    const OperationCase cases[] = {
        {"one vertical: the middle row drops", kStart, kDown, {50, 50, 20}, {50, 50, 0}},
        {"middle row on the start row", kStart, kDown, {30, 70, 0}, {70, 70, 0}},
        {"middle row on the end row", kStart, kDown, {30, 70, 40}, {30, 30, 0}},
        {"five segments stay", kStart, kDown, {30, 70, 20}, {30, 70, 20}},
        {"one row: stubs at both ends", kRowStart, kRowEnd, {30, 70, 10}, {4, 96, 10}},
        {"one row with a detour stays", kRowStart, kRowEnd, {30, 70, 30}, {30, 70, 30}},
        {"backward on the start row", kBackStart, kBackEnd, {120, -30, 0}, {104, -30, 0}},
        {"backward on the end row", kBackStart, kBackEnd, {120, -30, 40}, {120, -4, 40}},
        {"backward stays", kBackStart, kBackEnd, {120, -30, 20}, {120, -30, 20}},
    };
    ExpectEach(cases, &WireRoute::Normalize);
}

// The end rows are tied to the ends, so dragging one makes a new middle row instead, counted from
// that end's y, and pulls the vertical beside it to the stub: the end row at 40 dragged by 5 gives
// ym 45 and xb 96. Verticals follow only mDx and rows only mDy; the other distance is ignored.
TEST(WireRouteTest, EachSegmentDragsFromTheSavedValues)
{
    struct Case {
        const char* mWhat;
        Shape mBefore;
        u32 mSegment;
        i32 mDx, mDy;
        Shape mAfter;
    };
    const Shape five{30, 70, 20};
    // With both verticals at 50 and the middle row on the start row, segments 1 and 2 have no
    // length and the visible vertical is segment 3. Dragging it has to move xa and xb together, or
    // the route would break into five segments.
    const Shape three{50, 50, 0};
    const Case cases[] = {
        {"start row: a new middle row, the first vertical at the stub", five, 0, 5, -10,
         {4, 70, -10}},
        {"first vertical right", five, 1, 15, 9, {45, 70, 20}},
        {"first vertical stops at the start stub", five, 1, -40, 0, {4, 70, 20}},
        {"middle row", five, 2, 9, 7, {30, 70, 27}},
        {"second vertical stops at the end stub", five, 3, 50, 0, {30, 96, 20}},
        {"second vertical may pass the first", five, 3, -100, 0, {30, -30, 20}},
        {"end row: a new middle row, the second vertical at the stub", five, 4, -5, 5,
         {30, 96, 45}},
        {"no such segment", five, 5, 10, 10, five},
        {"the one vertical of a flat route moves whole", three, 3, 20, 4, {70, 70, 0}},
        {"... and stops at the start stub", three, 3, -60, 0, {4, 4, 0}},
        {"... and at the end stub", three, 3, 60, 0, {96, 96, 0}},
        {"start row of a flat route", three, 0, 0, -12, {4, 50, -12}},
        {"end row of a flat route", three, 4, 0, 12, {50, 96, 52}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        WireRoute route = Route(kStart, kDown, c.mBefore);
        // A drag in two moves ends where one move of the whole distance does.
        route.DragSegment(c.mSegment, c.mDx / 2, c.mDy / 2);
        // The distance is the whole way since the drag began, not the way since the last call. A
        // vertical at 30 moved by 7 and then by 15 ends at 45; adding the moves up would give 52.
        // This holds only as long as a drag leaves the saved values alone, which is checked too.
        route.DragSegment(c.mSegment, c.mDx, c.mDy);
        EXPECT_EQ(ShapeOf(route), c.mAfter);
        EXPECT_EQ(SavedOf(route), c.mBefore);
    }
}

// A route keeps its saved coordinates as far as the stubs allow. With the start at 40 the first
// vertical may not stand left of 44, so 30 becomes 44; with the start at 66 that limit is 70,
// where it meets the second vertical and one remains. When the ends no longer leave room for two
// stubs, the default backward shape replaces the old one: an end at -20 gives 4, -24 and 20.
TEST(WireRouteTest, OneMovedPartRefitsTheRouteAndTwoMoveItWhole)
{
    struct Case {
        const char* mWhat;
        CLPoint mStart, mEnd; // after the move
        Shape mSaved;
        WireRoute::MovedEnd mMoved;
        // How far the moved end's row went, which tells where it was before: 48 - 8 = 40. A middle
        // row saved at 40 was lying on that row, and since the row has gone the route takes its
        // default shape with ym 24. If the other end moved, the same middle row stays at 40.
        i32 mSnappedDy;
        Shape mAfter;
    };
    const Case cases[] = {
        {"source moved: the verticals and the middle row stay", {10, 8}, kDown, {30, 70, 20},
         WireRoute::kStartMoved, 8, {30, 70, 20}},
        {"source moved past the first vertical: it keeps the stub", {40, 0}, kDown,
         {30, 70, 20}, WireRoute::kStartMoved, 0, {44, 70, 20}},
        {"source moved onto the second vertical: one vertical left", {66, 0}, kDown,
         {30, 70, 20}, WireRoute::kStartMoved, 0, {70, 70, 0}},
        {"one vertical, destination moved down", kStart, {100, 56}, {50, 50, 0},
         WireRoute::kEndMoved, 16, {50, 50, 0}},
        {"one vertical, destination moved left of it", kStart, {40, 40}, {50, 50, 0},
         WireRoute::kEndMoved, 0, {36, 36, 0}},
        {"one vertical, destination moved behind the source", kStart, {-20, 40}, {50, 50, 0},
         WireRoute::kEndMoved, 0, {4, -24, 20}},
        {"backward, middle row rode on the moving end's row", kBackStart, {0, 48},
         {110, -4, 40}, WireRoute::kEndMoved, 8, {104, -4, 24}},
        {"backward, the other end moved: the middle row stays", {100, 8}, kBackEnd,
         {110, -4, 40}, WireRoute::kStartMoved, 8, {110, -4, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        WireRoute route = Route(c.mStart, c.mEnd, c.mSaved);
        route.RefitAfterMove(c.mMoved, c.mSnappedDy);
        EXPECT_EQ(ShapeOf(route), c.mAfter);
    }

    WireRoute both = Route({15, 8}, {115, 48}, {30, 70, 20});
    // The ends given to the route above are already the moved ones; this call shifts only the
    // shape, 30 and 70 by 15 and the middle row from 20 to 28. The saved values keep the shape
    // from before the move.
    both.MoveWithParts(15, 8);
    EXPECT_EQ(ShapeOf(both), (Shape{45, 85, 28}));
    EXPECT_EQ(SavedOf(both), (Shape{30, 70, 20}));
}

// A handle contains its left and top edges but not its right and bottom ones. The middle row at y
// 20 has a handle from 16 to 24, so it is hit 4 pixels above but only 3 below, and a vertical
// likewise reaches 4 to the left and 3 to the right.
TEST(WireRouteTest, SegmentHandlesReachFourPixelsOnEitherSideHalfOpen)
{
    const WireRoute five = Route(kStart, kDown, {30, 70, 20});
    const CLRect rects[] = {{0, -4, 30, 4}, {26, 0, 34, 20}, {30, 16, 70, 24}, {66, 20, 74, 40},
                            {70, 36, 100, 44}};
    for (u32 s = 0; s < kWireSegmentCount; ++s)
        EXPECT_EQ(five.SegmentRect(s), rects[s]) << "segment " << s;
    // An index past the last segment gives an empty rectangle, so it can hold no point.
    EXPECT_TRUE(five.SegmentRect(5).IsEmpty());
    // The middle row's handle is normalised; a vertical without length has none.
    EXPECT_EQ(Route(kStart, kDown, {70, 30, 20}).SegmentRect(2), (CLRect{30, 16, 70, 24}));
    EXPECT_TRUE(Route(kStart, kDown, {50, 50, 0}).SegmentRect(1).IsEmpty());

    struct Case {
        const char* mWhat;
        WireRoute mRoute;
        CLPoint mPoint;
        i32 mSegment; // -1: no hit
        i32 mDistance;
    };
    const WireRoute flat = Route(kStart, kDown, {50, 50, 0});
    const WireRoute row = Route(kRowStart, kRowEnd, {4, 96, 10});
    const WireRoute back = Route(kBackStart, kBackEnd, {104, -4, 20});
    // The nearest segment wins; at equal distance the middle row goes before a vertical and a
    // vertical before an end row. End rows can be hit only on a route with one vertical or on a
    // single row. That is why (102, 0) on the backward route, although it lies on the start row
    // itself, answers with the first vertical 2 pixels away.
    const Case cases[] = {
        {"on the middle row", five, {50, 20}, 2, 0},
        {"4 above the middle row", five, {50, 16}, 2, 4},
        {"5 above the middle row", five, {50, 15}, -1, 0},
        {"3 below the middle row", five, {50, 23}, 2, 3},
        {"4 below the middle row", five, {50, 24}, -1, 0},
        {"4 left of the first vertical", five, {26, 10}, 1, 4},
        {"5 left of the first vertical", five, {25, 10}, -1, 0},
        {"3 right of the first vertical", five, {33, 10}, 1, 3},
        {"4 right of the first vertical", five, {34, 10}, -1, 0},
        {"second vertical", five, {72, 30}, 3, 2},
        {"near a corner the nearer segment wins", five, {31, 18}, 1, 1},
        {"equally near: the middle row first", five, {32, 18}, 2, 2},
        {"the start row of a route that is not flat", five, {10, 0}, -1, 0},
        {"the end row of a route that is not flat", five, {90, 40}, -1, 0},
        {"start row of a flat route", flat, {20, 0}, 0, 0},
        {"4 above the start row", flat, {20, -4}, 0, 4},
        {"4 below the start row", flat, {20, 4}, -1, 0},
        {"end row of a flat route", flat, {80, 43}, 4, 3},
        {"4 below the end row", flat, {80, 44}, -1, 0},
        {"the one vertical", flat, {50, 20}, 3, 0},
        {"vertical and start row equally near: the vertical", flat, {48, 2}, 3, 2},
        {"start row nearer than the vertical", flat, {49, 0}, 0, 0},
        {"one row: the middle", row, {50, 10}, 2, 0},
        {"one row: the start stub", row, {2, 10}, 0, 0},
        {"one row: the end stub", row, {98, 12}, 4, 2},
        {"one row: where stub and middle meet, the middle", row, {4, 10}, 2, 0},
        {"backward: the first vertical", back, {102, 0}, 1, 2},
        {"backward: no end rows", back, {2, 40}, -1, 0},
        {"far away", five, {-1000000, 2000000000}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        u32 segment = 99;
        i32 distance = -1;
        const bool hit = c.mRoute.HitSegment(c.mPoint, &segment, &distance);
        EXPECT_EQ(hit, c.mSegment >= 0);
        // Both conditions are needed: after an unexpected hit, already reported above, the
        // expected -1 would turn into a huge u32 and add a second, misleading failure.
        if (hit && c.mSegment >= 0) {
            EXPECT_EQ(segment, u32(c.mSegment));
            EXPECT_EQ(distance, c.mDistance);
        }
        if (!hit) {
            EXPECT_EQ(segment, 99u) << "nothing written without a hit";
        }
    }
}

// The steps are signed runs, horizontal and vertical in turn and beginning with a horizontal one.
// Pieces of no length drop out, the runs on either side of them join, and the unused places at the
// end are 0. One row with verticals at 4 and 96 is thus 4 + 92 + 4 = 100, and a middle row on the
// end row gives 30, 40 and then 40 + 30 = 70.
TEST(WireRouteTest, StepsAndTheDivergencePointOfTwoRoutesFromOneOutput)
{
    struct StepCase {
        const char* mWhat;
        WireRoute mRoute;
        i32 mSteps[5];
    };
    const StepCase stepCases[] = {
        {"five segments", Route(kStart, kDown, {30, 70, 20}), {30, 20, 40, 20, 30}},
        {"one vertical", Route(kStart, kDown, {50, 50, 0}), {50, 40, 50, 0, 0}},
        {"one row", Route(kRowStart, kRowEnd, {4, 96, 10}), {100, 0, 0, 0, 0}},
        {"backward", Route(kBackStart, kBackEnd, {104, -4, 20}), {4, 20, -108, 20, 4}},
        {"middle row on the end row", Route(kStart, kDown, {30, 70, 40}), {30, 40, 70, 0, 0}},
    };
    for (const StepCase& c : stepCases) {
        SCOPED_TRACE(c.mWhat);
        WireRoute route = c.mRoute;
        route.mSteps[4] = 77; // every step is written
        route.ComputeSteps();
        for (u32 i = 0; i < 5; ++i)
            EXPECT_EQ(route.mSteps[i], c.mSteps[i]) << "step " << i;
    }

    struct Case {
        const char* mWhat;
        WireRoute mA, mB;
        CLPoint mPoint;
    };
    // The point follows from comparing the two step lists. Equal steps are shared; at the first
    // pair that differs the routes still share the shorter run if both have the same sign, and
    // nothing if the signs differ. After a common 50 to the right, 40 against 80 leads to (50,
    // 40), while 40 against -40 stays at (50, 0).
    const Case cases[] = {
        {"one vertical, ends on different rows: where the shorter run ends",
         Route(kStart, kDown, {50, 50, 0}), Route(kStart, {100, 80}, {50, 50, 0}), {50, 40}},
        {"verticals at different places: the nearer one",
         Route(kStart, kDown, {50, 50, 0}), Route(kStart, kDown, {30, 30, 0}), {30, 0}},
        {"one goes down, one up: the corner", Route(kStart, kDown, {50, 50, 0}),
         Route(kStart, {100, -40}, {50, 50, 0}), {50, 0}},
        {"both up: the run nearer to zero", Route(kStart, {100, -40}, {50, 50, 0}),
         Route(kStart, {100, -20}, {50, 50, 0}), {50, -20}},
        {"one ends where the other turns", Route(kStart, kDown, {50, 50, 0}),
         Route(kStart, {200, 80}, {50, 150, 40}), {100, 40}},
        {"one goes down at once: the start", Route(kStart, kDown, {0, 0, 0}),
         Route(kStart, kDown, {50, 50, 0}), {0, 0}},
        {"the same route: its end", Route(kStart, kDown, {30, 70, 20}),
         Route(kStart, kDown, {30, 70, 20}), {100, 40}},
        {"five segments that part on the middle row", Route(kStart, kDown, {30, 70, 20}),
         Route(kStart, {120, 60}, {30, 90, 20}), {70, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        // ComputeSteps writes into its route and the cases are const, so it works on copies. Both
        // lists have to be filled before the point is asked for.
        WireRoute a = c.mA;
        WireRoute b = c.mB;
        a.ComputeSteps();
        b.ComputeSteps();
        EXPECT_EQ(WireRoute::DivergePoint(a, b), c.mPoint);
        EXPECT_EQ(WireRoute::DivergePoint(b, a), c.mPoint) << "either order";
    }
}

// The right and bottom edges are one past the greatest coordinate, so a path reaching (100, 40)
// has bounds ending at 101 and 41. The turns count as well as the ends: the backward route spans
// -4 to 104, and a detour moves the top to -15.
TEST(WireRouteTest, BoundsHoldEveryPointOfThePath)
{
    EXPECT_EQ(Route(kStart, kDown, {30, 70, 20}).Bounds(), (CLRect{0, 0, 101, 41}));
    EXPECT_EQ(Route(kBackStart, kBackEnd, {104, -4, 20}).Bounds(), (CLRect{-4, 0, 105, 41}));
    EXPECT_EQ(Route(kStart, kDown, {30, 70, -15}).Bounds(), (CLRect{0, -15, 101, 41}));
    // At the largest coordinate the right edge stays there instead of wrapping.
    EXPECT_EQ(Route({0, 0}, {INT32_MAX, 0}, {4, INT32_MAX - 4, 0}).Bounds(),
              (CLRect{0, 0, INT32_MAX, 1}));
}

TEST(WireRouteTest, CoordinatesAtTheEndsOf32BitsWrapAndReadBack)
{
    // Parts placed at the far ends of the diagram's coordinates (a set file may say so): a
    // route near an edge reads back what it stored.
    const CLPoint nearEdges[][2] = {
        {{INT32_MAX - 200, INT32_MAX - 100}, {INT32_MAX - 20, INT32_MAX - 1}},
        {{INT32_MIN + 1, INT32_MIN}, {INT32_MIN + 300, INT32_MIN + 40}},
        {{INT32_MAX - 20, INT32_MAX - 1}, {INT32_MAX - 200, INT32_MAX - 100}},
    };
    for (const auto& e : nearEdges) {
        SCOPED_TRACE(::testing::Message() << e[0] << " -> " << e[1]);
        for (u32 s = 0; s < kWireSegmentCount; ++s) {
            WireRoute route;
            route.SetEnds(e[0], e[1]);
            route.MakeDefault();
            i32 offsets[3];
            // The offsets read here are overwritten further down. What counts is that the call
            // makes the default shape the saved one, from which the drag then starts.
            route.GetOffsets(offsets);
            // For a start row at INT32_MIN, a drag of -9 goes past the end of the range. The
            // stored offset must lead back to the same wrapped row, which is what the second route
            // checks.
            route.DragSegment(s, 7, -9);
            route.Snap();
            route.Normalize();
            route.GetOffsets(offsets);
            WireRoute again;
            again.SetEnds(e[0], e[1]);
            again.ApplyOffsets(offsets);
            EXPECT_EQ(ShapeOf(again), ShapeOf(route)) << "segment " << s;
        }
    }

    // Spans wider than 32 bits hold: every operation stays defined (the sanitizer build
    // checks) and keeps the ends.
    const CLPoint wide[][2] = {
        {{INT32_MAX - 2, INT32_MAX}, {INT32_MIN + 2, INT32_MIN}},
        {{INT32_MIN, 0}, {INT32_MAX, 0}},
        {{INT32_MAX, INT32_MIN}, {INT32_MAX, INT32_MAX}},
    };
    for (const auto& e : wide) {
        SCOPED_TRACE(::testing::Message() << e[0] << " -> " << e[1]);
        for (u32 s = 0; s < kWireSegmentCount; ++s) {
            WireRoute route;
            route.SetEnds(e[0], e[1]);
            route.MakeDefault();
            // This copy keeps the default shape, so DivergePoint gets two routes with a common
            // start but different histories.
            WireRoute other = route;
            // The extreme distances push each sum in the drag as far as an i32 argument can. The
            // shapes that result are not checked, and neither are the results of the calls below;
            // they run so that an undefined overflow would be caught.
            route.DragSegment(s, INT32_MAX, INT32_MIN);
            route.Snap();
            route.Normalize();
            i32 offsets[3];
            route.GetOffsets(offsets);
            route.ApplyOffsets(offsets);
            route.RefitAfterMove(WireRoute::kEndMoved, INT32_MIN);
            route.MoveWithParts(INT32_MAX, INT32_MAX);
            u32 segment;
            i32 distance;
            route.HitSegment({INT32_MIN, INT32_MAX}, &segment, &distance);
            route.HitSegment(route.Start(), &segment, &distance);
            route.ComputeSteps();
            other.ComputeSteps();
            WireRoute::DivergePoint(route, other);
            route.Bounds();
            // None of the operations may touch the ends, not even RefitAfterMove and
            // MoveWithParts; in these tests they come from SetEnds alone.
            EXPECT_EQ(route.Start(), e[0]);
            EXPECT_EQ(route.End(), e[1]);
        }
    }
}

} // namespace

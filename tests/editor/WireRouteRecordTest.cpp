// Routes kept in their connection records: the three offsets round trip through the record
// for every kind of route, a store of what the record already holds records nothing, and a
// store is one undo step.

#include "document/CSetRecords.h"
#include "document/PartTypes.h"
#include "document/SetEditing.h"
#include "editor/WireRoute.h"
#include "editor/WireRouteRecord.h"
#include "tests/editor/WireRouteShapes.h"

#include "tests/document/SetTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace routetest;
using namespace settest;

namespace {

class WireRouteRecordTest : public SetFixture {
protected:
    // An LFO wired into a VCA, without a route.
    void SetUp() override
    {
        for (u32 id : {1u, 2u}) {
            CRecord* part = NewPartRecord(mSet, id == 1 ? kPartTypeLFO0 : kPartTypeVCA0);
            SetU32Field(part, nullptr, kPartId, id, false);
            InsertListRecord(mSet, nullptr, kSetParts, PartCount(), part);
        }
        ASSERT_TRUE(ConnectParts(mSet, nullptr, 1, 0, 2, 1, nullptr));
    }

    std::string Stored() const
    {
        std::string text;
        const i32* data = static_cast<const i32*>(GetArrayData(Wire(0), kConnRoute));
        for (u32 i = 0; i < GetArrayLength(Wire(0), kConnRoute); ++i)
            text += (i ? " " : "") + std::to_string(data[i]);
        return text;
    }
};

TEST_F(WireRouteRecordTest, OffsetsRoundTripThroughTheConnectionRecord)
{
    struct Case {
        const char* mWhat;
        CLPoint mStart, mEnd;
        Shape mShape;
        const char* mStored;
    };
    const Case cases[] = {
        {"five segments", {10, 20}, {110, 60}, {40, 80, 30}, "30 70 10"},
        {"one vertical", {10, 20}, {110, 60}, {60, 60, 20}, "50 50 0"},
        {"one row", {10, 20}, {110, 20}, {14, 106, 20}, "4 96 0"},
        {"backward", {110, 20}, {10, 60}, {114, 6, 40}, "4 -104 20"},
        {"above the start", {10, 20}, {110, -60}, {40, 80, -90}, "30 70 -110"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        WireRoute route = Route(c.mStart, c.mEnd, {0, 0, 0});
        route.mXa = c.mShape.mXa;
        route.mXb = c.mShape.mXb;
        route.mYm = c.mShape.mYm;
        StoreWireRouteOffsets(Wire(0), &mQueue, route);
        EXPECT_EQ(Stored(), c.mStored);
        EXPECT_EQ(SavedOf(route), c.mShape);

        WireRoute read = Route(c.mStart, c.mEnd, {0, 0, 0});
        ApplyWireRouteOffsets(read, Wire(0));
        EXPECT_EQ(ShapeOf(read), c.mShape);
        EXPECT_EQ(SavedOf(read), c.mShape);
    }
}

TEST_F(WireRouteRecordTest, AStoreIsOneUndoStepAndAnUnchangedOneRecordsNothing)
{
    // No route stored: the offsets read as 0, the three-segment form at the start.
    WireRoute route = Route({10, 20}, {110, 60}, {7, 7, 7});
    ApplyWireRouteOffsets(route, Wire(0));
    EXPECT_EQ(ShapeOf(route), (Shape{10, 10, 20}));

    const std::string before = SetDump();
    route.DragSegment(3, 35, 0);
    EXPECT_TRUE(StoreWireRouteOffsets(Wire(0), &mQueue, route));
    EXPECT_EQ(Stored(), "35 35 0");
    EXPECT_EQ(mQueue.RecordCount(), 1u);

    rectest::NoticeLog log(&mHolder);
    EXPECT_FALSE(StoreWireRouteOffsets(Wire(0), &mQueue, route));
    EXPECT_TRUE(log.mNotices.empty());
    EXPECT_EQ(mQueue.RecordCount(), 1u);

    ASSERT_TRUE(mQueue.Undo());
    EXPECT_EQ(SetDump(), before);
    ASSERT_TRUE(mQueue.Redo());
    EXPECT_EQ(Stored(), "35 35 0");

    // A record holding fewer values than three is written whole, even where the values it
    // has agree.
    const i32 one[] = {35};
    SetArrayField(Wire(0), nullptr, kConnRoute, one, 1, false);
    EXPECT_TRUE(StoreWireRouteOffsets(Wire(0), nullptr, route));
    EXPECT_EQ(Stored(), "35 35 0");
}

} // namespace

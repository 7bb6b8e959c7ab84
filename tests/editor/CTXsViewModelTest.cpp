// The diagram model of the set view: kept up to date from the change notices of random edits,
// undos and redos, and of whole sets read into the document, it equals a model loaded afresh
// from the records after every step; the grid snapping rule as a table; the hit test's
// precedence; junction squares where two wires from one output part; and the view's Delete
// command offered only while a part is selected.

#include "document/CUndoGroup.h"
#include "document/PartTypes.h"
#include "document/SetEditing.h"
#include "editor/CTXsView.h"
#include "editor/CTXsViewModel.h"
#include "framework/LEventNames.h"
#include "framework/LMenu.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LStdCmds.h"
#include "tests/document/RecordChunkTestSupport.h"
#include "tests/editor/SetViewRig.h"
#include "tests/support/GeneratedSet.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using setview::SortedDump;
using setview::TestSetDoc;

void Follow(void* context, CRecordChange* change)
{
    static_cast<CTXsViewModel*>(context)->OnRecordChange(*change);
}

TEST(CTXsViewModelTest, SnapRoundsToTheNearestStepAndHalfStepsAwayFromZero)
{
    struct Case {
        i32 mValue;
        i32 mGrid;
        i32 mSnapped;
    };
    // Nearest multiple of the grid; exactly half a step goes away from zero; grids below 2
    // leave the value alone.
    const Case cases[] = {
        {0, 14, 0},     {6, 14, 0},     {7, 14, 14},    {8, 14, 14},    {20, 14, 14},
        {21, 14, 28},   {-6, 14, 0},    {-7, 14, -14},  {-8, 14, -14},  {-21, 14, -28},
        {-20, 14, -14}, {-7, 2, -8},    {7, 2, 8},      {-1, 2, -2},    {1, 2, 2},
        {13, 1, 13},    {-13, 0, -13},  {5, -4, 5},     {15, 15, 15},   {-15, 15, -15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnapToGrid(c.mValue, c.mGrid), c.mSnapped) << c.mValue << " on " << c.mGrid;
}

class ModelFixture : public ::testing::Test {
protected:
    ModelFixture()
    {
        mLive.Load(mDoc.Set());
        mDoc.mHolder.AddListener(&mLive, Follow);
    }
    ~ModelFixture() override { mDoc.mHolder.RemoveListener(&mLive, Follow); }

    std::string Fresh()
    {
        CTXsViewModel fresh;
        fresh.Load(mDoc.Set());
        return SortedDump(fresh);
    }
    LHandler* Undo() { return &mDoc.mUndo; }

    TestSetDoc mDoc;
    CTXsViewModel mLive;
};

class RandomEdits : public ModelFixture {
protected:
    u32 Rand(u32 n) { return n ? std::uniform_int_distribution<u32>(0, n - 1)(mRng) : 0; }
    i32 Coord(i32 range) { return i32(Rand(u32(2 * range + 1))) - range; }
    u32 PartId(u32 index) { return GetU32Field(mDoc.Part(index), kPartId); }

    // One random edit; a short text of what it was.
    std::string Step();

    std::mt19937 mRng;
};

std::string RandomEdits::Step()
{
    CRecord* set = mDoc.Set();
    const u32 parts = mDoc.PartCount();
    const u32 wires = mDoc.WireCount();
    static const u32 kTypes[] = {kPartTypeVCO0, kPartTypeLPF0, kPartTypeMIX0, kPartTypeOUT0,
                                 kPartTypeKBD0, kPartTypeENV0, kPartTypeADD0, kPartTypeFNS0};
    switch (Rand(12)) {
    case 0:
    case 1: {
        const u32 type = kTypes[Rand(std::size(kTypes) - (Rand(8) ? 1 : 0))];
        NewPartAt(set, Undo(), type, Coord(400), Coord(300));
        NumberPartsByType(set);
        return "add part";
    }
    case 2:
    case 3: {
        if (parts == 0)
            return "none";
        const u32 src = Rand(parts);
        const u32 dst = Rand(parts);
        const u32 outputs = mLive.Box(src).OutputCount();
        const u32 inputs = mLive.Box(dst).InputCount();
        if (!outputs || !inputs)
            return "none";
        const i32 route[3] = {Coord(60), Coord(60), Coord(40)};
        ConnectParts(set, Undo(), PartId(src), Rand(outputs), PartId(dst), Rand(inputs),
                     Rand(2) ? route : nullptr);
        return "connect";
    }
    case 4: {
        if (parts == 0)
            return "none";
        // As the view deletes: the wires at the part first, in one step.
        const u32 index = Rand(parts);
        const u32 id = PartId(index);
        CUndoGroup group(Undo());
        for (u32 w = wires; w-- > 0;) {
            const CRecord* wire = mDoc.Wire(w);
            if (GetU32Field(wire, kConnSrcPart) == id || GetU32Field(wire, kConnDstPart) == id)
                DeleteListRecord(set, Undo(), kSetConnections, w);
        }
        DeleteListRecord(set, Undo(), kSetParts, index);
        NumberPartsByType(set);
        return "delete part";
    }
    case 5:
        if (wires == 0)
            return "none";
        DeleteListRecord(set, Undo(), kSetConnections, Rand(wires));
        return "delete wire";
    case 6:
        if (parts == 0)
            return "none";
        SetPartPos(mDoc.Part(Rand(parts)), Undo(), {Coord(400), Coord(300)});
        return "move part";
    case 7: {
        if (wires == 0)
            return "none";
        const i32 route[3] = {Coord(80), Coord(80), Coord(50)};
        SetArrayField(mDoc.Wire(Rand(wires)), Undo(), kConnRoute, route, 3, false);
        return "route";
    }
    case 8:
        if (parts == 0)
            return "none";
        if (Rand(2)) {
            CRecord* part = mDoc.Part(Rand(parts));
            SetBoolField(part, nullptr, kPartSelected, !GetU8Field(part, kPartSelected), false);
            return "select";
        }
        {
            CUndoGroup group(Undo());
            CRecord* part = mDoc.Part(Rand(parts));
            ResizePartInputs(part, Undo(), 1 + Rand(8));
            DropDanglingConnections(set, Undo(), part);
        }
        return "inputs";
    case 9:
        if (parts < 2)
            return "none";
        MoveListRecord(set, Undo(), kSetParts, Rand(parts), Rand(parts + 1));
        NumberPartsByType(set);
        return "reorder";
    case 10:
        return mDoc.mUndo.Undo() ? "undo" : "none";
    default:
        return mDoc.mUndo.Redo() ? "redo" : "none";
    }
}

TEST_F(RandomEdits, TheModelKeptFromNoticesEqualsOneLoadedFromTheRecords)
{
    const u32 seeds[] = {1, 20260219, 777};
    for (u32 seed : seeds) {
        mRng.seed(seed);
        for (u32 step = 0; step < 700; ++step) {
            const std::string what = Step();
            ASSERT_EQ(SortedDump(mLive), Fresh())
                << "seed " << seed << ", step " << step << " (" << what << ")";
        }
        ASSERT_GT(mDoc.PartCount(), 0u) << "seed " << seed << ": the set grew";
        // Back to the start through every undo, still equal at each one.
        while (mDoc.mUndo.Undo())
            ASSERT_EQ(SortedDump(mLive), Fresh()) << "seed " << seed << ", undoing";
        while (mDoc.mUndo.Redo())
            ASSERT_EQ(SortedDump(mLive), Fresh()) << "seed " << seed << ", redoing";
    }
}

}  // namespace

namespace {

class HitTestFixture : public ModelFixture {
protected:
    // Two oscillators overlapping (the second drawn over the first) and a filter apart.
    void SetUp() override
    {
        ASSERT_EQ(NewPartAt(mDoc.Set(), nullptr, kPartTypeVCO0, 0, 0), 0);
        ASSERT_EQ(NewPartAt(mDoc.Set(), nullptr, kPartTypeVCO0, 30, 14), 1);
        ASSERT_EQ(NewPartAt(mDoc.Set(), nullptr, kPartTypeLPF0, 400, 300), 2);
    }
    CTXsHit Hit(const CLPoint& p) const { return mLive.HitTest(p); }
    CRecord* Part(u32 i) const { return mDoc.Part(i); }
};

TEST_F(HitTestFixture, TheTopBoxWinsUnlessALowerOneIsSelectedAndWiresComeFirst)
{
    const CPartBox& lower = mLive.Box(0);
    const CPartBox& upper = mLive.Box(1);
    ASSERT_TRUE(lower.mRect.Intersects(upper.mRect));
    const CLPoint overlap{upper.mRect.mLeft + 2, lower.mRect.mBottom - 2};
    ASSERT_TRUE(lower.mRect.Contains(overlap));
    ASSERT_TRUE(upper.mRect.Contains(overlap));
    const CLPoint lowerOnly{lower.mRect.mLeft + 2, lower.mRect.mTop + 2};
    const CLPoint upperInput = upper.InputPoint(1);

    struct Case {
        const char* mWhat;
        CLPoint mAt;
        CTXsHit mExpected;
    };
    const Case unselected[] = {
        {"overlap: the box drawn last", overlap, {CTXsHit::kPartBody, Part(1), 0}},
        {"the lower box where it shows", lowerOnly, {CTXsHit::kPartBody, Part(0), 0}},
        {"an input stub inside the lower box", {upperInput.mX + 2, upperInput.mY},
         {CTXsHit::kInput, Part(1), 1}},
        {"an output stub", {upper.OutputPoint(0).mX - 1, upper.OutputPoint(0).mY},
         {CTXsHit::kOutput, Part(1), 0}},
        {"nothing", {-200, -200}, {}},
    };
    for (const Case& c : unselected)
        EXPECT_EQ(Hit(c.mAt), c.mExpected) << c.mWhat;

    // Selected boxes are drawn above the others: the lower one wins once selected.
    SetBoolField(Part(0), nullptr, kPartSelected, true, false);
    EXPECT_EQ(Hit(overlap), (CTXsHit{CTXsHit::kPartBody, Part(0), 0})) << "selected below";

    // A wire over the boxes is hit before them: the upper oscillator to the filter, forward,
    // its vertical half-way.
    ASSERT_TRUE(ConnectParts(mDoc.Set(), nullptr, GetU32Field(Part(1), kPartId), 0,
                             GetU32Field(Part(2), kPartId), 0, nullptr));
    const WireRoute& route = mLive.Route(0);
    ASSERT_EQ(route.mXa, route.mXb);
    const CLPoint onVertical{route.mXa + 3, (route.mY0 + route.mY1) / 2};
    EXPECT_EQ(Hit(onVertical), (CTXsHit{CTXsHit::kWireSegment, mDoc.Wire(0), 3}));
    EXPECT_EQ(Hit({route.mXa + 4, onVertical.mY}).mKind, u32(CTXsHit::kNothing))
        << "4 pixels off is outside the handle";
}

TEST_F(HitTestFixture, TwoWiresFromOneOutputShowAJunctionUntilOneGoes)
{
    const u32 source = GetU32Field(Part(0), kPartId);
    ASSERT_TRUE(ConnectParts(mDoc.Set(), nullptr, source, 0, GetU32Field(Part(2), kPartId), 0, nullptr));
    EXPECT_TRUE(mLive.Junctions().empty());
    ASSERT_TRUE(ConnectParts(mDoc.Set(), nullptr, source, 0, GetU32Field(Part(1), kPartId), 0, nullptr));
    ASSERT_EQ(mLive.Junctions().size(), 1u);
    EXPECT_EQ(mLive.Junctions()[0].mSourcePart, source);
    ASSERT_EQ(mLive.Junctions()[0].mPoints.size(), 1u);
    // Both leave along the start row to their own verticals: they part at the nearer one.
    const WireRoute& a = mLive.Route(0);
    const WireRoute& b = mLive.Route(1);
    EXPECT_EQ(mLive.Junctions()[0].mPoints[0], (CLPoint{std::min(a.mXa, b.mXa), a.mY0}));
    DeleteListRecord(mDoc.Set(), nullptr, kSetConnections, 0);
    EXPECT_TRUE(mLive.Junctions().empty());
}

}  // namespace

namespace {

TEST_F(HitTestFixture, DeleteIsOfferedOnlyWhileAPartIsSelected)
{
    LPane container(nullptr, nullptr);
    CTXsView view(&container, mDoc);
    LMenuBar bar(nullptr);
    auto* menu = new LMenu(&bar, "Edit");
    bar.AddMenu(menu);
    auto* item = new LMenuItem(menu);
    item->SetCommand(LStdCmd_Delete);
    menu->AppendItem(item);
    auto refresh = [&] {
        bar.ResetItems();
        DispatchEvent(LEvent::Make(LMenuBar_Ready, &bar, &view));
        return item->IsEnabled();
    };
    EXPECT_FALSE(refresh());
    SetBoolField(Part(2), nullptr, kPartSelected, true, false);
    EXPECT_TRUE(refresh());
    DispatchEvent(LEvent::Make(LMenuItem_Selected, item, &view));
    EXPECT_EQ(mDoc.PartCount(), 2u);
    EXPECT_FALSE(refresh());
}

}  // namespace

namespace {

// A set read from a file or a device into the document: the reader reuses the records in
// place, sets their fields and inserts and removes items, each with its notices.
TEST_F(ModelFixture, ASetReadIntoTheDocumentIsShownAsLoaded)
{
    // A generated set, then another set of other types, ids and wires over it.
    CRecord* first = testset::BuildBenchSet(testset::kBenchSmallSet, 3);
    CRecord* second = NewDsgnRecord();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    testset::SetBuilder other(GetSubRecord(second, kDsgnSet));
    const u32 types[] = {kPartTypeLPF0, kPartTypeKBD0, kPartTypeMIX0, kPartTypeOUT0, kPartTypeVCO0};
    for (u32 i = 0; i < 5; ++i) {
        CRecord* part = other.AddPart(types[i], 7 + i);
        InitNewPart(part);
        SetPartPos(part, nullptr, {i32(i) * 90 - 200, i32(i % 2) * 70});
    }
    other.AddWire(8, 0, 7, 0);
    other.AddWire(8, 1, 9, 1);
    other.AddWire(11, 0, 9, 0);
    other.AddWire(7, 0, 10, 0);
    for (CRecord* root : {first, second}) {
        const chunktest::Bytes bytes = chunktest::WriteBytes(root);
        DeleteRecord(root);
        ASSERT_EQ(chunktest::ReadRoot(bytes, mDoc.mHolder), kRecordReadComplete);
        ASSERT_GT(mDoc.PartCount(), 0u);
        EXPECT_EQ(SortedDump(mLive), Fresh()) << mDoc.PartCount() << " parts";
    }
    EXPECT_EQ(mDoc.PartCount(), 5u);
}

}  // namespace

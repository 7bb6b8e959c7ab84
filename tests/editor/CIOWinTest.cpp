// The IO units window in a real window on Qt's offscreen platform: the unit count deletes the
// last units or appends new ones in one undo step, the pins of a unit are divided so that the
// three counts never exceed 34 (clamped in order, one undo step), the fields and rows follow
// undo through the change notices, and a screenshot.

#include "document/CSetRecords.h"
#include "document/CUndoQ.h"
#include "editor/CIOWin.h"
#include "tests/editor/AsnWindowRig.h"
#include "tests/framework/FrameTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using asnrig::TestDoc;
using testsupport::ProcessEvents;

// Each test writes IO units into a document, opens the window on it, edits through the window's
// methods or a field's event, and reads the records back. The document is the window's next
// handler, so the edits find its undo queue; after an undo the tests read the records again and,
// in places, the rows and fields too. googletest sets environments up in the order they are
// registered, so the resources are there before the window environment.
auto* const gResources = testing::AddGlobalTestEnvironment(new FrameResources({}));
auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

using Counts = std::vector<u32>;

class CIOWinTest : public ::testing::Test {
protected:
    // The window goes first, while the document it uses as handler and context still exists.
    void TearDown() override
    {
        mWin.reset();
        ProcessEvents();
    }
    // Appends straight to the set without an undo step, so the undo queue holds nothing but the
    // edits a test makes.
    void AddUnit(u32 di, u32 ai, u32 dout)
    {
        testset::Append(mDoc.Set(), kSetIoUnits, testset::IoUnit(di, ai, dout));
    }
    void Open()
    {
        mWin = std::make_unique<CIOWin>(&mDoc, nullptr, &mDoc.mContext);
        ASSERT_TRUE(asnrig::ShowAndSettle(*mWin));
    }
    // Reads the record and not the fields of the window, in pin order: digital inputs, analogue
    // inputs, outputs.
    Counts Unit(u32 i)
    {
        const CRecord* unit = GetListItem(mDoc.Set(), kSetIoUnits, i);
        return {GetU32Field(unit, kIoUnitDigitalIns), GetU32Field(unit, kIoUnitAnalogIns),
                GetU32Field(unit, kIoUnitDigitalOuts)};
    }
    u32 Units() { return GetListCount(mDoc.Set(), kSetIoUnits); }

    TestDoc mDoc;
    std::unique_ptr<CIOWin> mWin;
};

// In the first case 30 digital inputs leave 34 - 30 = 4 pins, so the 10 analogue inputs drop to 4
// and the outputs to 0. Earlier counts are never reduced for a later one: 9 outputs after 20 + 10
// inputs become 4. Values below zero become 0.
TEST_F(CIOWinTest, ACountEditClampsTheLaterCountsToThePinsLeftInOneStep)
{
    struct Case {
        Counts mBefore;
        u32 mWhich;
        i32 mValue;
        Counts mAfter;
    };
    // Each unit has 34 pins: digital inputs first, then analogue inputs, then outputs.
    const Case cases[] = {
        {{20, 10, 4}, CTXsIoList::kDigitalIns, 30, {30, 4, 0}},
        {{20, 10, 4}, CTXsIoList::kDigitalOuts, 9, {20, 10, 4}},
        {{20, 10, 4}, CTXsIoList::kAnalogIns, 2, {20, 2, 4}},
        {{0, 0, 0}, CTXsIoList::kDigitalIns, 50, {34, 0, 0}},
        {{10, 0, 0}, CTXsIoList::kAnalogIns, 30, {10, 24, 0}},
        {{5, 5, 5}, CTXsIoList::kDigitalOuts, -3, {5, 5, 0}},
    };
    // One unit for each case, so the index of the case is also the row it edits.
    for (const Case& c : cases)
        AddUnit(c.mBefore[0], c.mBefore[1], c.mBefore[2]);
    Open();
    for (u32 i = 0; i < std::size(cases); ++i) {
        mWin->mList.SetCounts(i32(i), cases[i].mWhich, cases[i].mValue);
        EXPECT_EQ(Unit(i), cases[i].mAfter) << "case " << i;
    }
    // Undo takes back the first case's three fields at once.
    for (u32 i = 0; i < std::size(cases); ++i)
        ASSERT_TRUE(mDoc.mUndo.Undo());
    // The second case ends with the counts it began with but still takes one undo, so six edits
    // need six.
    EXPECT_EQ(Unit(0), cases[0].mBefore);
    EXPECT_FALSE(mDoc.mUndo.CanUndo()) << "one step per edit";

    // A row beyond the list changes nothing.
    mWin->mList.SetCounts(i32(std::size(cases)), 0, 3);
    EXPECT_FALSE(mDoc.mUndo.CanUndo());
}

// Each maximum is what the counts before it leave: 34, then 34 - 20 = 14, then 34 - 20 - 10 = 4.
TEST_F(CIOWinTest, TheFieldRangesFollowThePinsLeft)
{
    AddUnit(20, 10, 4);
    // Stored directly, past the limit that SetCounts keeps. 34 - 40 would be negative, and the
    // later maxima must stop at 0.
    AddUnit(40, 0, 0);
    Open();
    auto* cell = static_cast<CTXsIoCell*>(mWin->mList.FindCell({0, 0}, false));
    ASSERT_NE(cell, nullptr);
    EXPECT_STREQ(cell->mNumber.Text().CStr(), "1");
    EXPECT_EQ(cell->mDigitalIns.Maximum(), 34);
    EXPECT_EQ(cell->mAnalogIns.Maximum(), 14);
    EXPECT_EQ(cell->mDigitalOuts.Maximum(), 4);
    cell = static_cast<CTXsIoCell*>(mWin->mList.FindCell({0, 1}, false));
    ASSERT_NE(cell, nullptr);
    EXPECT_STREQ(cell->mNumber.Text().CStr(), "2");
    EXPECT_EQ(cell->mAnalogIns.Maximum(), 0) << "more than 34 inputs leave nothing";
    EXPECT_EQ(cell->mDigitalOuts.Maximum(), 0);
}

// All nine counts differ, so a unit restored in the wrong place or with mixed fields would show.
TEST_F(CIOWinTest, TheUnitCountDeletesTheLastUnitsInOneStepAndUndoRestoresThem)
{
    AddUnit(1, 2, 3);
    AddUnit(4, 5, 6);
    AddUnit(7, 8, 9);
    Open();
    EXPECT_EQ(mWin->mCount.GetValue(), 3);
    EXPECT_EQ(mWin->mList.Rows(), 3);
    mWin->SetUnitCount(1);
    EXPECT_EQ(Units(), 1u);
    EXPECT_EQ(Unit(0), (Counts{1, 2, 3})) << "the first unit stays";
    EXPECT_EQ(mWin->mList.Rows(), 1);
    EXPECT_EQ(mWin->mCount.GetValue(), 1);

    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_FALSE(mDoc.mUndo.CanUndo()) << "one step";
    ASSERT_EQ(Units(), 3u);
    EXPECT_EQ(Unit(1), (Counts{4, 5, 6}));
    EXPECT_EQ(Unit(2), (Counts{7, 8, 9}));
    EXPECT_EQ(mWin->mList.Rows(), 3);
    EXPECT_EQ(mWin->mCount.GetValue(), 3) << "the field follows the undo";

    mWin->SetUnitCount(5);
    EXPECT_EQ(Units(), 5u);
    EXPECT_EQ(Unit(4), (Counts{0, 0, 0})) << "new units have no pins";
    // Both appended units go with this one undo.
    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(Units(), 3u);
}

TEST_F(CIOWinTest, TheConfigurationFieldWritesWithUndoAndFollowsIt)
{
    Open();
    mWin->mPtrx.SetValueClamped(14);
    // The test sends the field's notice by hand; the window writes the configuration when it
    // arrives.
    DispatchEvent(LEvent::Make(CNumVol_Fix, &mWin->mPtrx, mWin.get()));
    CRecord* config = GetSubRecord(mDoc.Set(), kSetConfig);
    EXPECT_EQ(GetU8Field(config, kConfigPtrx), 10) << "the field stops at 10";
    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(GetU8Field(config, kConfigPtrx), 0);
    EXPECT_EQ(mWin->mPtrx.GetValue(), 0);
}

// The units show a full mix, one with ten pins left, and one with all 34 pins as analogue inputs.
// The picture itself is not compared with anything.
TEST_F(CIOWinTest, Screenshot)
{
    AddUnit(20, 10, 4);
    AddUnit(8, 8, 8);
    AddUnit(0, 34, 0);
    Open();
    asnrig::Screenshot(*mWin, "IOWin");
}

} // namespace

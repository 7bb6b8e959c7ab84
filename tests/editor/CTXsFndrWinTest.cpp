// The part finder in a real window on Qt's offscreen platform: the type menu holds the types
// the set has in the table's order; rows are the parts of the type in part-list order (also a
// lone part numbered 0); the selection and the parts' selected flags follow each other both
// ways without echo; reordering moves the selected parts before a row as one undo step; and
// the list follows deletions and memo changes.

#include "document/PartTypes.h"
#include "document/SetEditing.h"
#include "editor/CTXsFndrWin.h"
#include "framework/LMenuItem.h"
#include "tests/editor/ListWindowRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using listwin::Middle;
using listwin::TestDoc;
using listwin::WindowDriver;
using testsupport::ProcessEvents;

auto* const gResources = testing::AddGlobalTestEnvironment(new listwin::ShippedResources);
auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

using Texts = std::vector<std::string>;

class FndrWinTest : public ::testing::Test {
protected:
    // Parts in list order: LPF "a", VCO "v1", LPF "b", LPF "c", VCO "v2", LPF "d".
    void SetUp() override
    {
        struct P {
            u32 mType;
            const char* mMemo;
        };
        for (const P& p : {P{kPartTypeLPF0, "a"}, P{kPartTypeVCO0, "v1"}, P{kPartTypeLPF0, "b"},
                           P{kPartTypeLPF0, "c"}, P{kPartTypeVCO0, "v2"}, P{kPartTypeLPF0, "d"}}) {
            const i32 i = NewPartAt(mDoc.Set(), nullptr, p.mType, 0, 0);
            ASSERT_GE(i, 0);
            SetStringField(mDoc.Part(u32(i)), nullptr, kPartMemo, LStr(p.mMemo), false);
        }
        NumberPartsByType(mDoc.Set());
        mWin = std::make_unique<CTXsFndrWin>(&mDoc, nullptr, mDoc.Context());
        mDriver = std::make_unique<WindowDriver>(*mWin);
        ASSERT_TRUE(mDriver->ShowKey());
    }
    void TearDown() override
    {
        mDriver.reset();
        mWin.reset();
        ProcessEvents();
    }

    CTXsFndrList& List() { return mWin->List(); }
    // The memos of the rows.
    Texts Rows()
    {
        Texts memos;
        for (i32 r = 0; r < List().Rows(); ++r) {
            const CRecord* part = List().PartAt(r);
            memos.push_back(part ? GetStringField(part, kPartMemo).CStr() : "?");
        }
        return memos;
    }
    // The memos of the parts in list order, of one type.
    Texts PartsOf(u32 type)
    {
        Texts memos;
        for (u32 i = 0; i < GetListCount(mDoc.Set(), kSetParts); ++i)
            if (GetU32Field(mDoc.Part(i), kPartType) == type)
                memos.push_back(GetStringField(mDoc.Part(i), kPartMemo).CStr());
        return memos;
    }
    Texts SelectedParts()
    {
        Texts memos;
        for (u32 i = 0; i < GetListCount(mDoc.Set(), kSetParts); ++i)
            if (GetU8Field(mDoc.Part(i), kPartSelected))
                memos.push_back(GetStringField(mDoc.Part(i), kPartMemo).CStr());
        return memos;
    }
    // The middle of row r in the window's content (the list lies in its navigator).
    CLPoint RowPoint(i32 r)
    {
        const CLPoint p = Middle(List().ItemRect({0, r}));
        const CLRect navi = mWin->Navigator().Rect();
        return {navi.mLeft + p.mX, navi.mTop + p.mY};
    }
    static LRegionRef RowsRegion(std::initializer_list<i32> rows)
    {
        LRegionRef region;
        for (i32 r : rows)
            LRegion::Union(region, LRegion::FromRect({0, r, 1, r + 1}));
        return region;
    }

    TestDoc mDoc;
    std::unique_ptr<CTXsFndrWin> mWin;
    std::unique_ptr<WindowDriver> mDriver;
};

TEST_F(FndrWinTest, TheTypeMenuListsThePresentTypesInTableOrder)
{
    ASSERT_EQ(mWin->BuildTypeMenu(), 2u);
    Texts items;
    for (u32 i = 0; i < mWin->TypeMenu().ItemCount(); ++i)
        items.push_back(mWin->TypeMenu().ItemAt(i)->Text().CStr());
    // The table's order, whatever the order of the parts.
    Texts expected;
    for (i32 i = 0; i < kPartTypeCount; ++i)
        if (PartTypeAt(i) == kPartTypeVCO0 || PartTypeAt(i) == kPartTypeLPF0)
            expected.push_back(PartTypeName(PartTypeAt(i)));
    EXPECT_EQ(items, expected);

    mWin->ChooseType(LStr(PartTypeName(kPartTypeLPF0)));
    EXPECT_EQ(List().Type(), kPartTypeLPF0);
    EXPECT_STREQ(mWin->TypeSlot().Text().CStr(), PartTypeName(kPartTypeLPF0));
    EXPECT_EQ(Rows(), (Texts{"a", "b", "c", "d"}));
    mDriver->Screenshot("part-finder");

    // A set without parts: an empty menu, an empty slot and no type.
    for (u32 n = GetListCount(mDoc.Set(), kSetParts); n > 0; --n)
        DeleteListRecord(mDoc.Set(), nullptr, kSetParts, n - 1);
    EXPECT_EQ(Rows(), Texts{}) << "the shown type's parts all went";
    EXPECT_EQ(mWin->BuildTypeMenu(), 0u);
    EXPECT_STREQ(mWin->TypeSlot().Text().CStr(), "");
    EXPECT_EQ(List().Type(), 0u);
}

TEST_F(FndrWinTest, SelectionsFollowEachOtherBothWaysWithoutEcho)
{
    List().SetType(kPartTypeLPF0);
    // A VCO selected in the diagram loses its selection when the user picks rows.
    SetBoolField(mDoc.Part(1), nullptr, kPartSelected, true, false);
    EXPECT_EQ(mDoc.mUserSels, 0);

    // Rows 1 and 2 ("b", "c") by a click and a command-click.
    mDriver->Click(RowPoint(2));
    mDriver->Click(RowPoint(1), Qt::ControlModifier);
    EXPECT_TRUE(LRegion::Equals(List().Selection(), RowsRegion({1, 2})));
    EXPECT_EQ(SelectedParts(), (Texts{"b", "c"}));
    EXPECT_EQ(mDoc.mUserSels, 2) << "one per selection the user made";
    EXPECT_EQ(List().FirstSelectedPartId(), GetU32Field(mDoc.Part(2), kPartId)) << "the upper";

    // The set window selects "d" and deselects "b": the rows follow, with no event.
    SetBoolField(mDoc.Part(5), nullptr, kPartSelected, true, false);
    SetBoolField(mDoc.Part(2), nullptr, kPartSelected, false, false);
    EXPECT_TRUE(LRegion::Equals(List().Selection(), RowsRegion({2, 3})));
    EXPECT_EQ(mDoc.mUserSels, 2);
    // And a rebuild takes the flags.
    List().SetType(kPartTypeVCO0);
    List().SetType(kPartTypeLPF0);
    EXPECT_TRUE(LRegion::Equals(List().Selection(), RowsRegion({2, 3})));
    EXPECT_EQ(mDoc.mUserSels, 2);
}

TEST_F(FndrWinTest, ReorderMovesTheSelectedPartsBeforeTheTargetRowAsOneStep)
{
    List().SetType(kPartTypeLPF0);
    struct Case {
        std::initializer_list<i32> mRows;
        i32 mTarget;
        Texts mAfter;
    };
    for (const Case& c : {Case{{2, 3}, 0, {"c", "d", "a", "b"}},
                          Case{{0, 2}, 4, {"b", "d", "a", "c"}},
                          Case{{0}, 2, {"b", "a", "c", "d"}},
                          Case{{1, 3}, 1, {"a", "b", "d", "c"}}}) {
        List().SetSelection(RowsRegion(c.mRows));
        List().Reorder(c.mTarget);
        EXPECT_EQ(PartsOf(kPartTypeLPF0), c.mAfter) << c.mTarget;
        EXPECT_EQ(Rows(), c.mAfter) << "the list follows";
        EXPECT_EQ(PartsOf(kPartTypeVCO0), (Texts{"v1", "v2"}));
        ASSERT_TRUE(mDoc.mUndo.Undo());
        EXPECT_EQ(PartsOf(kPartTypeLPF0), (Texts{"a", "b", "c", "d"})) << "one undo step";
        EXPECT_FALSE(mDoc.mUndo.CanUndo());
    }
}

TEST_F(FndrWinTest, RowsAreIndexesAmongTheTypeAndFollowChanges)
{
    // A lone part has number 0; its row is 0 and a memo change refreshes it.
    List().SetType(kPartTypeVCO0);
    DeleteListRecord(mDoc.Set(), nullptr, kSetParts, 4);
    NumberPartsByType(mDoc.Set());
    ASSERT_EQ(GetU32Field(mDoc.Part(1), kPartNumber), 0u);
    EXPECT_EQ(Rows(), (Texts{"v1"}));
    SetStringField(mDoc.Part(1), nullptr, kPartMemo, LStr("lone"), false);
    LCellRef ref(&List(), {0, 0}, false);
    ASSERT_NE(ref.mCell, nullptr);
    EXPECT_STREQ(static_cast<CTXsFndrCell*>(ref.mCell)->mMemo.Text().CStr(), "lone");
    // A selected flag of that part selects row 0, not row -1.
    SetBoolField(mDoc.Part(1), nullptr, kPartSelected, true, false);
    EXPECT_TRUE(LRegion::Equals(List().Selection(), RowsRegion({0})));

    // Deleting the last part of the shown type empties the list.
    DeleteListRecord(mDoc.Set(), nullptr, kSetParts, 1);
    EXPECT_EQ(List().Rows(), 0);
    EXPECT_EQ(List().FirstSelectedPartId(), 0u);
}

TEST_F(FndrWinTest, RowsDraggedAboveTheFirstRowBecomeTheTypesFirstParts)
{
    List().SetType(kPartTypeLPF0);
    List().SetSelection(RowsRegion({2, 3}));
    listdrag::TestClock clock;
    // A press on a selected row starts the drag at once; the drag carries the type, no data.
    mDriver->Press(RowPoint(2));
    clock.Advance(0);
    listdrag::HereSource source;
    source.mFormats[ScrapMimeType(CTXsFndrList::ScrapType()).CStr()] = "";
    constexpr u32 kOperations =
        kPlatformDragCopy | kPlatformDragLink | kPlatformDragGeneric | kPlatformDragMove;
    listwin::WindowDrag drag(*mDriver, source, kOperations);
    const CLRect navi = mWin->Navigator().Rect();
    const CLPoint aboveRow0{navi.mLeft + List().Rect().mLeft + 40,
                            navi.mTop + List().Rect().mTop + 3};
    drag.Enter(aboveRow0);
    EXPECT_EQ(drag.Move(aboveRow0), kPlatformDragMove);
    EXPECT_EQ(drag.DropAt(aboveRow0), kPlatformDragMove);
    mDriver->Release(RowPoint(2));
    EXPECT_EQ(PartsOf(kPartTypeLPF0), (Texts{"c", "d", "a", "b"}));
    EXPECT_EQ(PartsOf(kPartTypeVCO0), (Texts{"v1", "v2"}));
    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(PartsOf(kPartTypeLPF0), (Texts{"a", "b", "c", "d"})) << "one undo step";

    // A drag of another type is refused.
    listdrag::HereSource foreign;
    foreign.mFormats[ScrapMimeType(LScrapType{LStr("org.tavrixset.scraptype.TXsPrg"), 0}).CStr()] =
        "x";
    listwin::WindowDrag other(*mDriver, foreign, kOperations);
    other.Enter(aboveRow0);
    EXPECT_EQ(other.Move(aboveRow0), 0u);
}

} // namespace

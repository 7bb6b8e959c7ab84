// The assignment windows in real floating panels on Qt's offscreen platform: title and column
// titles from their strings, the list in the navigator, the header's columns on the cell's
// panes, the rectangle kept in the preferences under each window's key (read when made, put on
// a screen when it lies off every screen, written when the window goes), and a screenshot of
// each window with a few rows.

#include "controls/CRespText.h"
#include "document/CPrefRecords.h"
#include "document/PartTypes.h"
#include "document/PrefValues.h"
#include "document/SetEditing.h"
#include "editor/CTXsAsnWin.h"
#include "framework/LDisplayList.h"
#include "tests/editor/AsnWindowRig.h"
#include "tests/framework/FrameTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using asnrig::TestDoc;
using testsupport::ProcessEvents;

// Opens assignment windows on a small set of six parts and compares what they show with known row
// counts, column positions and stored rectangles. The fixture fills the set before any window is
// made, so the lists are built over finished data. Rectangles travel through the misc preference
// record: a test writes one before constructing a window, and the window's end writes the current
// one back under the same key.
auto* const gResources = testing::AddGlobalTestEnvironment(new FrameResources({}));
auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

class CTXsAsnWinTest : public ::testing::Test {
protected:
    // Only one part is assigned for each kind of list, yet the tests expect 3, 2 and 2 rows, so
    // parts without an assignment must be listed too.
    void SetUp() override
    {
        testset::SetBuilder set = mDoc.Builder();
        set.AddPart(kPartTypePOT0, 1, {}, {}, true);
        set.AddPart(kPartTypeSWT0, 2, {}, {}, true);
        set.AddPart(kPartTypeJKI0, 3, {}, {}, true);
        set.AddPart(kPartTypeJKO0, 4, {}, {}, true);
        set.AddPart(kPartTypeVDS0, 5, {}, {}, true);
        set.AddPart(kPartTypePOT0, 6, {}, {}, true);
        NumberPartsByType(mDoc.Set());
        SetStringField(mDoc.Part(0), nullptr, kPartMemo, LStr("Cutoff"), false);
        SetPartIoAssign(nullptr, mDoc.Part(0), "ai", IoAssign{1, 0, 3});
        SetPartIoAssign(nullptr, mDoc.Part(1), "di", IoAssign{1, 1, 0});
        SetPartIoAssign(nullptr, mDoc.Part(3), "do", IoAssign{1, 0, 12});
        SetPhctFloat(mDoc.mContext.mDocRef, 1, 0.5f);
    }
    // The windows are locals of the test body and are gone by now; events still queued for them
    // are handled here while mDoc exists.
    void TearDown() override { ProcessEvents(); }
    CRecord* Misc() { return GetSubRecord(mDoc.mPrefs.Root(), kPrefMisc); }

    TestDoc mDoc;
};

// The header's item i starts (left-aligned) or is centred where the cell's pane is.
void ExpectColumns(CTXsAsnWin& win, CTXsAsnList& list, u32 columns)
{
    // A failed ASSERT leaves only this helper, not the calling test, but it keeps ItemAt from
    // being asked for columns that are not there.
    ASSERT_EQ(win.mHeader.ItemCount(), i32(columns));
    i32 x[5];
    list.GetColumnPositions(x);
    // Column positions count from the list's left edge and header items from the header's, so the
    // list's origin is first expressed in header coordinates.
    const i32 origin = list.LocalToWindow(&win.mHeader).mX;
    EXPECT_EQ(win.mHeader.ItemAt(0)->Rect().mLeft, origin + x[0]);
    EXPECT_EQ(win.mHeader.ItemAt(2)->Rect().mLeft, origin + x[2]);
    const CLRect& unit = win.mHeader.ItemAt(3)->Rect();
    // Integer division can drop half a pixel: edges 10 and 21 give 15 where the true centre is
    // 15.5, hence the tolerance of 1.
    EXPECT_NEAR((unit.mLeft + unit.mRight) / 2, origin + x[3], 1);
}

TEST_F(CTXsAsnWinTest, EachWindowShowsItsListUnderItsColumnTitles)
{
    CTXsAiAsnWin ai(&mDoc, nullptr, &mDoc.mContext);
    CTXsDiAsnWin di(&mDoc, nullptr, &mDoc.mContext);
    CTXsDoAsnWin dout(&mDoc, nullptr, &mDoc.mContext);
    for (LFrame* win : {static_cast<LFrame*>(&ai), static_cast<LFrame*>(&di),
                        static_cast<LFrame*>(&dout)})
        ASSERT_TRUE(asnrig::ShowAndSettle(*win));
    EXPECT_EQ(ai.mNavi.MainPane(), &ai.mAiList);
    EXPECT_EQ(ai.mAiList.Container(), &ai.mNavi);
    EXPECT_EQ(ai.mAiList.Rows(), 3);
    EXPECT_EQ(di.mDiList.Rows(), 2);
    EXPECT_EQ(dout.mDoList.Rows(), 2);
    EXPECT_STREQ(asnrig::Widget(ai)->windowTitle().toUtf8().constData(), "Analog Inputs");
    EXPECT_STREQ(ai.mHeader.ItemAt(0)->Text().CStr(), "Part");
    ExpectColumns(ai, ai.mAiList, 7);
    ExpectColumns(di, di.mDiList, 7);
    ExpectColumns(dout, dout.mDoList, 5);
    asnrig::Screenshot(ai, "AiAsnWin");
    asnrig::Screenshot(di, "DiAsnWin");
    asnrig::Screenshot(dout, "DoAsnWin");
}

TEST_F(CTXsAsnWinTest, TheRectangleIsReadFromThePreferencesAndWrittenBack)
{
    WriteRectPref(Misc(), "diasnwp", CPrefRect{20, 40, 20 + 600, 40 + 200});
    CLRect shown;
    {
        // The inner scope matters: the window writes its rectangle when it is destroyed at the
        // closing brace, and the preferences are read only after that.
        CTXsDiAsnWin di(&mDoc, nullptr, &mDoc.mContext);
        ASSERT_TRUE(asnrig::ShowAndSettle(di));
        shown = di.GetWindowRect();
        EXPECT_EQ(shown.mLeft, 20) << shown;
        EXPECT_EQ(shown.mTop, 40);
        di.SetWindowBounds({30, 60, 30 + 600, 60 + 240}, nullptr);
        // Taken back from the window instead of assuming 30, 60, so the stored value is compared
        // with the place the window really got.
        shown = di.GetWindowRect();
    }
    const CPrefRect kept = ReadRectPref(Misc(), "diasnwp");
    EXPECT_EQ(kept, (CPrefRect{shown.mLeft, shown.mTop, shown.mRight, shown.mBottom}));
    EXPECT_EQ(ReadRectPref(Misc(), "aiasnwp"), CPrefRect{}) << "each window has its own key";
}

TEST_F(CTXsAsnWinTest, ARectangleOffEveryScreenIsPutOnOne)
{
    WriteRectPref(Misc(), "aiasnwp", CPrefRect{90000, 90000, 90000 + 700, 90000 + 260});
    CTXsAiAsnWin ai(&mDoc, nullptr, &mDoc.mContext);
    ASSERT_TRUE(asnrig::ShowAndSettle(ai));
    const CLRect r = ai.GetWindowRect();
    EXPECT_FALSE(VisiblePartOf(r).IsEmpty()) << r;
}

} // namespace

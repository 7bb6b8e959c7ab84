// The column header: items placed at column positions by their alignment, cut back so that
// none reaches into the next, keeping their anchor when their text or font changes and taking
// the header's height; its preferred height; selection by index and by real clicks in a
// window, and the click on a header that is not selectable, which ends as an ordinary click
// handled by the header. A screenshot is saved under test-artifacts/.

#include "controls/CColumnHeader.h"

#include "tests/controls/PaneHostFrame.h"
#include "tests/framework/CLRectPrint.h"
#include "tests/framework/RecordingPanes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::ProcessEvents;

// Registered while the program's statics are initialised, so the environment is in place before
// the test run starts. The test framework takes ownership of the object, and the variable exists
// only to make the call happen.
auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

// A header that notes every event it is given with its sender.
class RecordingHeader : public CColumnHeader {
public:
    using CColumnHeader::CColumnHeader;
    // An event is noted before the base class handles it, so events raised during the handling
    // come after their cause in mSeen. A null name is stored as an empty string.
    LEvent HandleEvent(LEvent event) override
    {
        if (!event.Is(LHandler_Destructing) && !event.Is(LPane_Constructing))
            mSeen.push_back({event.mName ? event.mName : "", event.mSender});
        return CColumnHeader::HandleEvent(event);
    }
    // Names are copied, while senders are bare pointers that are only compared, so an entry keeps
    // nothing alive.
    std::vector<std::pair<std::string, LHandler*>> mSeen;
};

LFont StdFont(u32 id)
{
    LFont font;
    GetStdFont(font, id);
    return font;
}

class CColumnHeaderTest : public ::testing::Test {
protected:
    // No window is opened here: the header gets the shown and active states by hand, and items
    // added later take them over. The arguments after the container and before the end are
    // alignment 0 and not selectable, and the last makes the items opaque. The height of 18 is the
    // one the expected rectangles below carry.
    CColumnHeaderTest()
    {
        mHeader = std::make_unique<RecordingHeader>(&mContainer, 0, false, true);
        mHeader->SetRect({0, 0, 400, 18});
        mHeader->SetState(LPane::kOpWindowShown);
        mHeader->SetState(LPane::kOpWindowActive);
    }
    CRespText* Add(const char* text) { return mHeader->AddItem(LStr(text), StdFont(0)); }
    // Uses the same port that the tests pass to SetColumn, so the result can be compared with item
    // rectangles to the pixel.
    i32 Width(CRespText* item) { return item->PrefWidth(mMeasure, 0); }

    // Declared before the header so that it is destroyed after it, since the header is built on a
    // pointer to it.
    RecordingContainer mContainer;
    std::unique_ptr<RecordingHeader> mHeader;
    LPort mMeasure;
};

TEST_F(CColumnHeaderTest, NewItemsTakeTheHeadersAlignmentAndStateAndBelongToIt)
{
    CColumnHeader centred(&mContainer, 1, true, false);
    centred.SetState(LPane::kOpWindowShown);
    CRespText* item = centred.AddItem(LStr("Pin"), StdFont(3));
    EXPECT_EQ(item->Alignment(), 1u);
    EXPECT_FALSE(item->IsOpaque());
    EXPECT_TRUE(LFont::Equals(item->Font(), StdFont(3)));
    // A new item has a one-pixel rectangle until SetColumn places it.
    EXPECT_EQ(item->Rect(), (CLRect{0, 0, 1, 1}));
    EXPECT_TRUE(item->HasFlags(LPane::kWindowShown));
    EXPECT_FALSE(item->HasFlags(LPane::kWindowActive)) << "the header's window is not active";
    EXPECT_EQ(centred.ItemAt(0), item);
    EXPECT_EQ(centred.ItemAt(1), nullptr);
    EXPECT_TRUE(Add("opaque")->IsOpaque());
    // The items go with their header (the sanitizer run sees a leak otherwise).
}

TEST_F(CColumnHeaderTest, ItemsSitAtTheirColumnsAndAreCutBackBeforeTheNext)
{
    CRespText* first = Add("Analogue input name");
    CRespText* second = Add("Unit and pin of it");
    const i32 w1 = Width(first);
    const i32 w2 = Width(second);
    ASSERT_GT(w1, 30) << "wider than its column";
    // Columns at 10 and 40: the first is cut to 10..40, the second keeps its width.
    mHeader->SetColumn(0, 10, 0, mMeasure);
    mHeader->SetColumn(1, 40, 0, mMeasure);
    EXPECT_EQ(first->Rect(), (CLRect{10, 0, 40, 18}));
    EXPECT_EQ(second->Rect(), (CLRect{40, 0, 40 + w2, 18}));
    // Placed in the other order, the row is sorted by left edges.
    mHeader->SetColumn(1, 5, 0, mMeasure);
    EXPECT_EQ(second->Rect(), (CLRect{5, 0, 10, 18}));
    // Now the rightmost item, it returns to its full width: a cut is worked out from the preferred
    // width each time and does not stick.
    EXPECT_EQ(first->Rect(), (CLRect{10, 0, 10 + w1, 18}));
    // Two items on one x: the first in order of the list keeps one pixel.
    mHeader->SetColumn(1, 10, 0, mMeasure);
    // The gap to the next item is 10 - 10 = 0, yet the width stays at 1, so the two overlap by
    // that pixel.
    EXPECT_EQ(first->Rect(), (CLRect{10, 0, 11, 18}));
    EXPECT_EQ(second->Rect(), (CLRect{10, 0, 10 + w2, 18}));
    // A hidden item no longer cuts its neighbour.
    mHeader->SetColumn(1, 60, 0, mMeasure);
    EXPECT_EQ(first->Rect(), (CLRect{10, 0, 60, 18}));
    second->SetState(LPane::kOpHide);
    mHeader->Repack(mMeasure);
    EXPECT_EQ(first->Rect(), (CLRect{10, 0, 10 + w1, 18}));
    // A hidden item is not placed.
    mHeader->SetColumn(1, 200, 0, mMeasure);
    // The left edge is still the 60 from the placement before it was hidden.
    EXPECT_EQ(second->Rect().mLeft, 60);
    mHeader->SetColumn(7, 200, 0, mMeasure); // no such item
}

TEST_F(CColumnHeaderTest, AnItemKeepsItsAnchorWhenItsTextOrFontChanges)
{
    struct Case {
        u32 mAlignment;
        i32 mX;
    };
    for (const Case& c : {Case{0, 50}, Case{1, 150}, Case{2, 100}}) {
        CRespText* item = Add("Pin");
        // Items of earlier rounds stay in the list, hidden, so the new one is at the last index
        // rather than at 0.
        const i32 index = mHeader->ItemCount() - 1;
        mHeader->SetColumn(index, c.mX, c.mAlignment, mMeasure);
        EXPECT_EQ(item->Alignment(), c.mAlignment);
        auto expected = [&](i32 w) {
            // With w = 31, alignment 1 at x = 150 gives 135 to 166, the odd pixel falling to the
            // right of the anchor, and alignment 2 at x = 100 gives 69 to 100.
            const i32 left = c.mAlignment == 0 ? c.mX : c.mAlignment == 1 ? c.mX - w / 2 : c.mX - w;
            return CLRect{left, 0, left + w, 18};
        };
        const i32 narrow = Width(item);
        EXPECT_EQ(item->Rect(), expected(narrow)) << c.mAlignment;
        mHeader->SetItemText(index, LStr("Pin of the unit"), mMeasure);
        const i32 wide = Width(item);
        ASSERT_GT(wide, narrow);
        EXPECT_EQ(item->Rect(), expected(wide)) << c.mAlignment << ": the text grew";
        mHeader->SetItemFont(index, StdFont(3), mMeasure);
        EXPECT_EQ(item->Rect(), expected(Width(item))) << c.mAlignment << ": another font";
        mHeader->SetItemText(index, LStr("Pin of the unit"), mMeasure);
        EXPECT_EQ(item->Rect(), expected(Width(item))) << c.mAlignment << ": the same text";
        // Hidden so that it cannot cut the item of the next round: the third case sits at 100,
        // between the first two.
        item->SetState(LPane::kOpHide);
    }
}

TEST_F(CColumnHeaderTest, ItemsTakeTheHeadersHeightWhichIsTheirLargest)
{
    CRespText* plain = Add("Name");
    CRespText* fixed = mHeader->AddItem(LStr("Unit"), StdFont(3));
    mHeader->SetColumn(0, 0, 0, mMeasure);
    mHeader->SetColumn(1, 100, 0, mMeasure);
    for (i32 code : {-12, -1, 0}) {
        EXPECT_EQ(mHeader->PrefHeight(mMeasure, code),
                  std::max(plain->PrefHeight(mMeasure, code), fixed->PrefHeight(mMeasure, code)))
            << code;
    }
    mHeader->SetRect({0, 0, 400, 25});
    EXPECT_EQ(plain->Rect(), (CLRect{0, 0, Width(plain), 25}));
    EXPECT_EQ(fixed->Rect(), (CLRect{100, 0, 100 + Width(fixed), 25}));
    mHeader->SetRect({0, 0, 400, 0});
    EXPECT_EQ(plain->Rect(), (CLRect{0, 0, Width(plain), 1})) << "at least one pixel high";
    // The height is 0 as before and so is the width's change, so the items are not laid out again.
    mHeader->SetRect({0, 10, 400, 10});
    EXPECT_EQ(plain->Rect().mBottom, 1) << "moved, not resized: unchanged";
}

TEST_F(CColumnHeaderTest, SelectingByIndexMovesTheHighlightToALiveItem)
{
    CRespText* a = Add("A");
    CRespText* b = Add("B");
    mHeader->SetColumn(0, 0, 0, mMeasure);
    mHeader->SetColumn(1, 100, 0, mMeasure);
    EXPECT_EQ(mHeader->Selected(), -1);
    // Select answers whether the selection changed, not whether the index is now selected.
    EXPECT_TRUE(mHeader->Select(1));
    EXPECT_TRUE(b->IsSelected());
    EXPECT_FALSE(mHeader->Select(1)) << "already selected";
    EXPECT_TRUE(mHeader->Select(0));
    EXPECT_TRUE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected());
    b->SetState(LPane::kOpHide);
    // True because the selection went from 0 to none.
    EXPECT_TRUE(mHeader->Select(1)) << "a hidden item: no selection";
    EXPECT_EQ(mHeader->Selected(), -1);
    EXPECT_FALSE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected());
    EXPECT_FALSE(mHeader->Select(5)) << "none before, none after";
}

class HeaderWindowTest : public ::testing::Test {
protected:
    // The header goes before the frame it was built on, and the events still queued are handled
    // before the next test opens a window.
    void TearDown() override
    {
        mHeader.reset();
        mFrame.reset();
        ProcessEvents();
    }
    void Open(bool selectable)
    {
        mFrame = std::make_unique<PaneHostFrame>();
        mHeader = std::make_unique<RecordingHeader>(mFrame.get(), 0, selectable, true);
        mHeader->SetRect({10, 10, 390, 30});
        LPort measuring;
        const char* titles[] = {"Input", "Unit", "Pin", "Part", "Port"};
        const i32 columns[] = {0, 80, 150, 220, 300};
        for (int i = 0; i < 5; ++i) {
            mHeader->AddItem(LStr(titles[i]), StdFont(0));
            mHeader->SetColumn(i, columns[i], i == 2 ? 1 : 0, measuring);
        }
        ASSERT_TRUE(mFrame->ShowAt({100, 100, 500, 160}));
        // Building and showing the header also send it events; dropping them lets a test read a
        // click's events from index 0.
        mHeader->mSeen.clear();
    }
    // The middle of item i in the window's content.
    CLPoint Middle(i32 i)
    {
        // Item rectangles are relative to the header, whose top-left is at (10, 10) in the
        // content. The header is 20 high, so y is 10 + 20 / 2 = 20.
        const CLRect r = mHeader->ItemAt(i)->Rect();
        return {10 + (r.mLeft + r.mRight) / 2, 10 + (r.mTop + r.mBottom) / 2};
    }

    std::unique_ptr<PaneHostFrame> mFrame;
    std::unique_ptr<RecordingHeader> mHeader;
};

TEST_F(HeaderWindowTest, AClickOnAnItemOfAPlainHeaderIsAClickOnTheHeader)
{
    Open(false);
    const CLPoint p = Middle(1);
    mFrame->Click(p.mX, p.mY);
    CRespText* item = mHeader->ItemAt(1);
    // Fatal on failure, because the next lines index the first two entries.
    ASSERT_GE(mHeader->mSeen.size(), 2u);
    EXPECT_EQ(mHeader->mSeen[0], (std::pair<std::string, LHandler*>{"CRespText_Click", item}));
    EXPECT_EQ(mHeader->mSeen[1], (std::pair<std::string, LHandler*>{"LMouse_Click", gMouse}));
    EXPECT_EQ(mFrame->Count(CRespText_Click), 0) << "the header sent it back to the item";
    EXPECT_EQ(mFrame->Count(CHeaderFrame_Selected), 0);
    EXPECT_EQ(mHeader->Selected(), -1);
}

TEST_F(HeaderWindowTest, AClickOnAnItemOfASelectableHeaderSelectsIt)
{
    Open(true);
    CLPoint p = Middle(3);
    mFrame->Click(p.mX, p.mY);
    EXPECT_EQ(mHeader->Selected(), 3);
    EXPECT_TRUE(mHeader->ItemAt(3)->IsSelected());
    // The frame's count adds up over the test, so the second click below brings it to 2.
    EXPECT_EQ(mFrame->Count(CHeaderFrame_Selected), 1);
    EXPECT_EQ(mFrame->Count(LMouse_Click), 0) << "the click became the selection";
    p = Middle(0);
    mFrame->Click(p.mX, p.mY);
    EXPECT_EQ(mHeader->Selected(), 0);
    EXPECT_FALSE(mHeader->ItemAt(3)->IsSelected());
    EXPECT_EQ(mFrame->Count(CHeaderFrame_Selected), 2);

    // Draws the new selection now, so that the screenshot shows it.
    mFrame->mWindow->DisplayNow();
    const QImage shot = mFrame->Screenshot("column-header");
    LThemeColorRef highlight;
    SetThemeColor(highlight, 3);
    const PlatformRGBA c = LThemeColor::ToRGBA(highlight);
    // Packs the colour as 0xRRGGBB to match the low 24 bits of a QImage pixel, each channel
    // rounded: 0.5 becomes int(127.5 + 0.5) = 128.
    const u32 want = u32(c.mRed * 255 + 0.5f) << 16 | u32(c.mGreen * 255 + 0.5f) << 8 |
                     u32(c.mBlue * 255 + 0.5f);
    const CLRect r = mHeader->ItemAt(0)->Rect();
    // The right edge is exclusive, so mRight - 1 is the item's last column. The screenshot's rows
    // start above the content, hence mContentTop, and the mask drops alpha.
    EXPECT_EQ(u32(shot.pixel(10 + r.mRight - 1, mFrame->mContentTop + 10 + r.mTop)) & 0xFFFFFF, want);
    const CLRect other = mHeader->ItemAt(3)->Rect();
    EXPECT_EQ(u32(shot.pixel(10 + other.mRight - 1, mFrame->mContentTop + 10 + other.mTop)) & 0xFFFFFF,
              0xFFFFFFu)
        << "deselected";
}

}  // namespace

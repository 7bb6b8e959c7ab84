// The assignment lists in a real window on Qt's offscreen platform: rows sorted by part type
// with the set's order kept, following the part list through undo; the stored unit and pin one
// less than shown, both ways; choices in a row written as one undo step and undone through the
// change notices; memo and current-value changes made elsewhere shown; the analogue input's
// slider over 0 to 1024; the digital input's jack menu and state box; and screenshots.

#include "document/CUndoQ.h"
#include "document/IoAssign.h"
#include "document/PartTypes.h"
#include "document/PrefValues.h"
#include "document/SetEditing.h"
#include "editor/CTXsAiAsnList.h"
#include "editor/CTXsDiAsnList.h"
#include "editor/CTXsDoAsnList.h"
#include "framework/LMenu.h"
#include "framework/LMenuItem.h"
#include "platform/PlatformControlQt.h"
#include "tests/editor/AsnWindowRig.h"
#include "tests/framework/FrameTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using asnrig::TestDoc;
using testsupport::ProcessEvents;
using testsupport::ProcessFor;
using testsupport::ProcessUntil;

// Both environments are registered while the file's globals are initialised, before any test runs.
// googletest owns them, sets them up in the order registered and tears them down in reverse, so
// the resources are set up before the window environment and outlast it.
auto* const gResources = testing::AddGlobalTestEnvironment(new FrameResources({}));
auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

// A content area of 900 by 320 at (60, 60). Open gives the list the same size at the origin, so
// the list fills the window and its item width can be compared with this width.
constexpr CLRect kContent{60, 60, 60 + 900, 60 + 320};

// The frame shared by the three list tests. A test first fills mDoc, then calls Open and looks at
// the cells; changes made after that reach the rows only if the list follows the document. Parts
// are addressed by their index in the set, cells by their row after sorting, and current values by
// part id.
template <class List>
class AsnListTest : public ::testing::Test {
protected:
    // The list goes before the host frame it was made in, and both before the document they were
    // given. Events still pending then run while mDoc exists, so nothing is left over for the next
    // test.
    void TearDown() override
    {
        mList.reset();
        mHost.reset();
        ProcessEvents();
    }
    // The list over the set as it is now, in a shown window.
    void Open()
    {
        mHost = std::make_unique<asnrig::HostFrame>(&mDoc);
        mList = std::make_unique<List>(mHost.get(), &mDoc.mContext);
        mHost->SetWindowBounds(kContent, nullptr);
        mList->SetRect({0, 0, kContent.Width(), kContent.Height()});
        ASSERT_TRUE(asnrig::ShowAndSettle(*mHost));
    }
    // The live cell of a row, placed at its item.
    template <class Cell>
    Cell& LiveCell(i32 row)
    {
        // The row is the sorted position, not the part's index, and Cell must be the cell class of
        // this list, because the cast is unchecked.
        LListCell* cell = mList->FindCell({0, row}, false);
        EXPECT_NE(cell, nullptr);
        return *static_cast<Cell*>(cell);
    }
    IoAssign Stored(u32 part, const char* key)
    {
        IoAssign a;
        GetPartIoAssign(mDoc.Part(part), key, &a);
        return a;
    }
    u32 Id(u32 part) { return GetU32Field(mDoc.Part(part), kPartId); }

    // Declared first so that it is destroyed last: the host and the list are both constructed with
    // pointers into it.
    TestDoc mDoc;
    std::unique_ptr<asnrig::HostFrame> mHost;
    std::unique_ptr<List> mList;
};

using DoListTest = AsnListTest<CTXsDoAsnList>;
using AiListTest = AsnListTest<CTXsAiAsnList>;
using DiListTest = AsnListTest<CTXsDiAsnList>;

// Chooses item index of a cell's open pop-up with real clicks.
bool ChooseFromPopup(LFrame& frame, LPopupList& popup, int index)
{
    // Press and release go to the same point, taken before the pop-up opens. The result is false
    // when no pop-up appears after the press, or when it is still open after the click on the
    // item.
    const CLPoint at = asnrig::CentreInWindow(popup);
    asnrig::Mouse(frame, at.mX, at.mY, QEvent::MouseButtonPress);
    if (!ProcessUntil([] { return QApplication::activePopupWidget() != nullptr; }))
        return false;
    asnrig::Mouse(frame, at.mX, at.mY, QEvent::MouseButtonRelease);
    // Qt's combo box ignores a mouse release that comes within the double-click interval after its
    // pop-up opened. Without this wait the click on the item could be swallowed and the pop-up
    // would stay open.
    ProcessFor(QApplication::doubleClickInterval() + 50);
    auto* combo = static_cast<QComboBox*>(PlatformControlAccess::Widget(popup.View()));
    QAbstractItemView* view = combo->view();
    // visualRect answers in viewport coordinates, which is why the click below is sent to the
    // viewport and not to the view itself.
    const QRect item = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    return ProcessUntil([] { return QApplication::activePopupWidget() == nullptr; });
}

TEST_F(DoListTest, RowsAreSortedByTypeKeepTheSetsOrderAndFollowThePartList)
{
    // Indexes 0 to 4: a switch, a function switch, an output jack, a switch, a potentiometer.
    testset::SetBuilder set = mDoc.Builder();
    for (u32 type : {kPartTypeSWT0, kPartTypeFNS0, kPartTypeJKO0, kPartTypeSWT0, kPartTypePOT0})
        set.AddNextPart(type);
    Open();
    EXPECT_EQ(mList->RowMap(), (std::vector<u32>{1, 2, 0, 3}))
        << "'FNS0' < 'JKO0' < 'SWT0'; the two switches in the set's order; no potentiometer";
    EXPECT_EQ(mList->Rows(), 4);

    // A new function switch lands at its type's place; undo takes the row away again.
    ASSERT_EQ(NewPartAt(mDoc.Set(), mList.get(), kPartTypeFNS0, 0, 0), 5);
    // The new part is appended to the set as index 5, yet its row is the second: it sorts with the
    // other function switch and comes after it, since 1 is before 5 in the set.
    EXPECT_EQ(mList->RowMap(), (std::vector<u32>{1, 5, 2, 0, 3}));
    EXPECT_EQ(mList->Rows(), 5);
    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(mList->RowMap(), (std::vector<u32>{1, 2, 0, 3}));
    EXPECT_EQ(mList->Rows(), 4);

    // Deleting every eligible part empties the list.
    for (i32 i = 3; i >= 0; --i)
        DeleteListRecord(mDoc.Set(), nullptr, kSetParts, u32(i));
    // The loop deletes from index 3 down to 0, so each index still names the part meant. What
    // remains is the potentiometer, moved from index 4 to 0, which has no row in this list.
    EXPECT_TRUE(mList->RowMap().empty());
    EXPECT_EQ(mList->Rows(), 0);
}

TEST_F(DoListTest, TheFieldsShowTheStoredNumbersPlusOneAndHideWhileNotAssigned)
{
    mDoc.Builder().AddPart(kPartTypeSWT0, 1, {}, {}, true);
    mDoc.Builder().AddPart(kPartTypeSWT0, 2, {}, {}, true);
    // The values are kind, unit and pin. Unit 15 and pin 33 are expected as 16 and 34 in the
    // fields; the second part has kind 0, which hides its fields.
    SetPartIoAssign(nullptr, mDoc.Part(0), "do", IoAssign{1, 15, 33});
    SetPartIoAssign(nullptr, mDoc.Part(1), "do", IoAssign{0, 2, 3});
    Open();
    auto& first = LiveCell<CTXsDoAsnCell>(0);
    EXPECT_EQ(first.mKind.GetSelectedIndex(), 1);
    EXPECT_EQ(first.mUnit.GetValue(), 16);
    EXPECT_EQ(first.mPin.GetValue(), 34);
    EXPECT_TRUE(first.mUnit.HasFlags(LPane::kShown));
    EXPECT_TRUE(first.mPin.HasFlags(LPane::kShown));
    auto& second = LiveCell<CTXsDoAsnCell>(1);
    EXPECT_EQ(second.mKind.GetSelectedIndex(), 0);
    EXPECT_FALSE(second.mUnit.HasFlags(LPane::kShown));
    EXPECT_FALSE(second.mPin.HasFlags(LPane::kShown));
    EXPECT_EQ(second.mUnit.GetValue(), 3) << "a hidden field still holds its row's numbers";
    EXPECT_EQ(second.mPin.GetValue(), 4);
}

TEST_F(DoListTest, AChoiceInARowIsOneUndoStepAndUndoShowsInTheRow)
{
    mDoc.Builder().AddPart(kPartTypeJKO0, 1, {}, {}, true);
    mDoc.Builder().AddPart(kPartTypeSWT0, 2, {}, {}, true);
    // Set up with a null context, so that it leaves no undo step. The check further down that
    // nothing is left after one undo depends on this.
    SetPartIoAssign(nullptr, mDoc.Part(1), "do", IoAssign{0, 4, 9});
    Open();
    // Row 1 is also part 1 here, because 'JKO0' sorts before 'SWT0'; the cell and Stored(1)
    // therefore speak of the same part.
    auto& cell = LiveCell<CTXsDoAsnCell>(1);
    ASSERT_TRUE(ChooseFromPopup(*mHost, cell.mKind, 1));
    IoAssign a = Stored(1, "do");
    EXPECT_EQ(a.mKind, 1);
    EXPECT_EQ(a.mUnit, 4) << "the unit kept while hidden is stored as it was";
    EXPECT_EQ(a.mPin, 9);
    EXPECT_TRUE(cell.mUnit.HasFlags(LPane::kShown)) << "the row shows its numbers now";
    EXPECT_EQ(cell.mUnit.GetValue(), 5);
    EXPECT_EQ(Stored(0, "do").mKind, 0) << "the other row is untouched";

    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(Stored(1, "do").mKind, 0);
    EXPECT_EQ(cell.mKind.GetSelectedIndex(), 0) << "the notice refreshed the row";
    EXPECT_FALSE(cell.mUnit.HasFlags(LPane::kShown));
    EXPECT_FALSE(mDoc.mUndo.CanUndo()) << "one step";
    // Redo brings kind 1 back, so that choosing item 0 next is a real change and not a choice of
    // what is already set.
    ASSERT_TRUE(mDoc.mUndo.Redo());

    // Back to item 0: not assigned, the numbers kept.
    ASSERT_TRUE(ChooseFromPopup(*mHost, cell.mKind, 0));
    a = Stored(1, "do");
    EXPECT_EQ(a.mKind, 0);
    EXPECT_EQ(a.mUnit, 4);
    EXPECT_EQ(a.mPin, 9);
    EXPECT_FALSE(cell.mUnit.HasFlags(LPane::kShown));
}

TEST_F(DoListTest, ASettledNumberIsStoredOneLessThanShown)
{
    mDoc.Builder().AddPart(kPartTypeSWT0, 1, {}, {}, true);
    SetPartIoAssign(nullptr, mDoc.Part(0), "do", IoAssign{1, 0, 0});
    Open();
    auto& cell = LiveCell<CTXsDoAsnCell>(0);
    // The field's own settled value, as its Return sends it.
    cell.mUnit.SetValueClamped(16);
    cell.mPin.SetValueClamped(40);
    // The events are sent by hand, from each field to its cell, in place of a typed Return. Unit
    // 16 is stored as 15; pin 40 is first held to 34 and then stored as 33.
    DispatchEvent(LEvent::Make(CNumVol_Fix, &cell.mUnit, &cell));
    DispatchEvent(LEvent::Make(CNumVol_Fix, &cell.mPin, &cell));
    const IoAssign a = Stored(0, "do");
    EXPECT_EQ(a.mUnit, 15);
    EXPECT_EQ(a.mPin, 33) << "the field holds its values within 1 to 34";
    EXPECT_TRUE(mDoc.mUndo.CanUndo());
}

TEST_F(DoListTest, AMemoOrNumberChangedElsewhereShowsInTheRow)
{
    mDoc.Builder().AddPart(kPartTypeSWT0, 1);
    Open();
    auto& cell = LiveCell<CTXsDoAsnCell>(0);
    EXPECT_EQ(std::string(cell.mName.Text().CStr()), GetPartLabel(mDoc.Part(0)).CStr());
    // The memo is written to the record and not through the list, so the row can show it only by
    // following the change.
    SetStringField(mDoc.Part(0), &mDoc, kPartMemo, LStr("Sustain"), false);
    EXPECT_STREQ(cell.mMemo.Text().CStr(), "Sustain");
    NewPartAt(mDoc.Set(), nullptr, kPartTypeSWT0, 0, 0);
    NumberPartsByType(mDoc.Set());
    EXPECT_STREQ(cell.mName.Text().CStr(), GetPartLabel(mDoc.Part(0)).CStr());
    // The check above would also pass if no part had been numbered, since cell and label would
    // then both keep the old text. The hyphen proves that the label did change.
    EXPECT_NE(std::string(cell.mName.Text().CStr()).find('-'), std::string::npos)
        << "numbered now that there are two";
}

TEST_F(AiListTest, APotentiometerRowShowsProgramAndSliderAVdsRowNeither)
{
    mDoc.Builder().AddPart(kPartTypeVDS0, 1, {}, {}, true);
    mDoc.Builder().AddPart(kPartTypePOT0, 2, {}, {}, true);
    // The 2 is the potentiometer's part id, not its index, which is 1. Current values are kept by
    // id throughout these tests.
    SetPhctFloat(mDoc.mContext.mDocRef, 2, 0.25f);
    Open();
    // 'POT0' < 'VDS0'.
    ASSERT_EQ(mList->RowMap(), (std::vector<u32>{1, 0}));
    auto& pot = LiveCell<CTXsAiAsnCell>(0);
    EXPECT_TRUE(pot.mPrg.HasFlags(LPane::kShown));
    EXPECT_TRUE(pot.mPosition.HasFlags(LPane::kShown));
    EXPECT_EQ(pot.mPosition.GetValue(), 256) << "0.25 x 1024";
    auto& vds = LiveCell<CTXsAiAsnCell>(1);
    EXPECT_FALSE(vds.mPrg.HasFlags(LPane::kShown));
    EXPECT_FALSE(vds.mPosition.HasFlags(LPane::kShown));
    EXPECT_EQ(mList->ItemWidth(), kContent.Width()) << "rows span the list";
}

TEST_F(AiListTest, TheSliderSetsTheCurrentValueWithoutUndoAndRoundsHalfAway)
{
    mDoc.Builder().AddPart(kPartTypePOT0, 7, {}, {}, true);
    Open();
    auto& cell = LiveCell<CTXsAiAsnCell>(0);
    // Position 512 of 1024 is expected as the value 0.5. The part has id 7 at index 0, so an index
    // used in place of the id would be noticed.
    cell.mPosition.SetValue(512);
    DispatchEvent(LEvent::Make(CSlider_Change, &cell.mPosition, &cell));
    EXPECT_FLOAT_EQ(GetPhctFloat(mDoc.mContext.mDocRef, 7), 0.5f);
    EXPECT_FALSE(mDoc.mUndo.CanUndo()) << "a current value is not undoable";

    struct Case {
        f32 mStored;
        i32 mShown;
    };
    // x 1024, rounded half away from zero: 0.00048828125 is exactly half a step.
    const Case cases[] = {{0.0f, 0}, {0.00048828125f, 1}, {0.999f, 1023}, {1.0f, 1024}};
    // Each value is stored behind the slider's back, so this also tests that the row follows.
    // 0.999 x 1024 is 1022.976 and shows as 1023; 0 and 1 give the two ends of the slider.
    for (const Case& c : cases) {
        SetPhctFloat(mDoc.mContext.mDocRef, 7, c.mStored);
        EXPECT_EQ(cell.mPosition.GetValue(), c.mShown) << c.mStored;
    }
}

TEST_F(AiListTest, TheProgramBoxIsUndoableAndItsUndoShows)
{
    mDoc.Builder().AddPart(kPartTypePOT0, 1, {}, {}, true);
    Open();
    auto& cell = LiveCell<CTXsAiAsnCell>(0);
    ASSERT_FALSE(cell.mPrg.IsChecked());
    asnrig::Click(*mHost, asnrig::CentreInWindow(cell.mPrg));
    EXPECT_TRUE(GetPartPrgFlag(mDoc.Part(0)));
    EXPECT_TRUE(cell.mPrg.IsChecked());
    // Unlike the slider's current value, the program flag belongs to the part itself, so the click
    // has left a step that can be undone.
    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_FALSE(GetPartPrgFlag(mDoc.Part(0)));
    EXPECT_FALSE(cell.mPrg.IsChecked()) << "the row follows the undo";
}

TEST_F(DiListTest, TheJackMenuListsOutputJacksInTheSetsOrderAndItemZeroUnplugs)
{
    // Rows sort the input first; the menu keeps the set's order of the output jacks.
    mDoc.Builder().AddPart(kPartTypeJKO0, 11);
    mDoc.Builder().AddPart(kPartTypeSWT0, 12, {}, {}, true);
    mDoc.Builder().AddPart(kPartTypeJKI0, 13, {}, {}, true);
    mDoc.Builder().AddPart(kPartTypeJKO0, 14);
    NumberPartsByType(mDoc.Set());
    Open();
    ASSERT_EQ(mList->RowMap(), (std::vector<u32>{2, 1}));
    ASSERT_NE(mList->JackMenu(), nullptr);
    // Filled twice on purpose: item 0 and two output jacks make three items, where a second fill
    // that appended its jacks would give five.
    mList->FillJackMenu();
    mList->FillJackMenu();
    LMenu& menu = *mList->JackMenu();
    ASSERT_EQ(menu.ItemCount(), 3u) << "refilling replaces the jacks";
    EXPECT_STREQ(menu.ItemAt(1)->Text().CStr(), GetPartLabel(mDoc.Part(0)).CStr());
    EXPECT_STREQ(menu.ItemAt(2)->Text().CStr(), GetPartLabel(mDoc.Part(3)).CStr());
    EXPECT_TRUE(menu.ItemAt(2)->HasCommand("cJko"));

    auto& input = LiveCell<CTXsDiAsnCell>(0);
    EXPECT_TRUE(input.mJack.HasFlags(LPane::kShown));
    EXPECT_FALSE(input.mState.HasFlags(LPane::kShown));
    // Item 2 is the second output jack, the part at index 3. What is stored for the input with id
    // 13 is that jack's id, 14, and neither its index nor its place in the menu.
    mList->ChooseJack(mDoc.Part(2), 2);
    EXPECT_EQ(GetPhctInt(mDoc.mContext.mDocRef, 13), 14u);
    EXPECT_STREQ(input.mJack.Text().CStr(), GetPartLabel(mDoc.Part(3)).CStr());
    mList->ChooseJack(mDoc.Part(2), -1);
    EXPECT_EQ(GetPhctInt(mDoc.mContext.mDocRef, 13), 14u) << "a dismissed menu changes nothing";
    mList->ChooseJack(mDoc.Part(2), 0);
    EXPECT_EQ(GetPhctInt(mDoc.mContext.mDocRef, 13), 0u);
    EXPECT_STREQ(input.mJack.Text().CStr(), "");

    // An id that names no output jack shows nothing.
    SetPhctInt(mDoc.mContext.mDocRef, 13, 12);
    // Id 12 does exist in the set, but it is the switch; the part's type decides here, not merely
    // whether the id is found.
    EXPECT_STREQ(input.mJack.Text().CStr(), "");
    EXPECT_FALSE(mDoc.mUndo.CanUndo());
}

TEST_F(DiListTest, AClickOnTheJackSlotOpensTheMenuAndTheChoicePlugsTheJack)
{
    mDoc.Builder().AddPart(kPartTypeJKI0, 1, {}, {}, true);
    mDoc.Builder().AddPart(kPartTypeJKO0, 2);
    Open();
    auto& input = LiveCell<CTXsDiAsnCell>(0);
    bool sawMenu = false;
    // The timer is started before the click because the open menu keeps the click call from
    // returning until it is closed. If no menu is open when it fires, no keys are sent and sawMenu
    // stays false.
    QTimer::singleShot(300, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        sawMenu = true;
        // None, then the one output jack.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    asnrig::Click(*mHost, asnrig::CentreInWindow(input.mJack));
    ProcessEvents();
    ASSERT_TRUE(sawMenu);
    // The jack at index 1 has id 2, and the id is what the input keeps.
    EXPECT_EQ(GetPhctInt(mDoc.mContext.mDocRef, 1), 2u);
    EXPECT_STREQ(input.mJack.Text().CStr(), GetPartLabel(mDoc.Part(1)).CStr());
}

TEST_F(DiListTest, ASwitchsStateBoxSetsItsCurrentValueWithoutUndo)
{
    mDoc.Builder().AddPart(kPartTypeSWT0, 5, {}, {}, true);
    mDoc.Builder().AddPart(kPartTypeFNS0, 6, {}, {}, true);
    Open();
    ASSERT_EQ(mList->RowMap(), (std::vector<u32>{1, 0}));
    auto& fns = LiveCell<CTXsDiAsnCell>(0);
    EXPECT_FALSE(fns.mPrg.HasFlags(LPane::kShown));
    EXPECT_FALSE(fns.mState.HasFlags(LPane::kShown));
    EXPECT_FALSE(fns.mJack.HasFlags(LPane::kShown));
    auto& sw = LiveCell<CTXsDiAsnCell>(1);
    EXPECT_TRUE(sw.mState.HasFlags(LPane::kShown));
    // Row 1 is the switch with id 5, since 'FNS0' sorts before 'SWT0'. The click turns its current
    // value from off to 1.
    asnrig::Click(*mHost, asnrig::CentreInWindow(sw.mState));
    EXPECT_EQ(GetPhctInt(mDoc.mContext.mDocRef, 5), 1u);
    EXPECT_FALSE(mDoc.mUndo.CanUndo());
    SetPhctInt(mDoc.mContext.mDocRef, 5, 0);
    EXPECT_FALSE(sw.mState.IsChecked()) << "a value changed elsewhere shows";
}

TEST_F(DiListTest, Screenshot)
{
    mDoc.Builder().AddPart(kPartTypeJKO0, 1);
    mDoc.Builder().AddPart(kPartTypeJKI0, 2, {}, {}, true);
    mDoc.Builder().AddPart(kPartTypeSWT0, 3, {}, {}, true);
    mDoc.Builder().AddPart(kPartTypeFNS0, 4, {}, {}, true);
    SetStringField(mDoc.Part(2), nullptr, kPartMemo, LStr("Hold"), false);
    SetPartIoAssign(nullptr, mDoc.Part(1), "di", IoAssign{2, 0, 5});
    // The same call means two things: for the jack input with id 2, the value 1 is the id of the
    // output jack plugged into it; for the switch with id 3, it is the on state.
    SetPhctInt(mDoc.mContext.mDocRef, 2, 1);
    SetPhctInt(mDoc.mContext.mDocRef, 3, 1);
    Open();
    asnrig::Screenshot(*mHost, "DiAsnList");
}

// Rows that the prototype cell draws show their panes after the native controls' images:
// the label of every row is painted, not only the first row's.
TEST_F(AiListTest, EveryRowShowsItsLabelBesideTheNativeControlsImages)
{
    for (u32 id = 1; id <= 3; ++id)
        mDoc.Builder().AddPart(kPartTypePOT0, id, {}, {}, true);
    NumberPartsByType(mDoc.Set());
    Open();
    ProcessFor(100);
    QWidget* widget = asnrig::Widget(*mHost);
    QWidget* content = PlatformWindowAccess::ContentWidget(mHost->Window()->Native());
    const QImage shot = widget->grab().toImage();
    // The grabbed image covers the whole widget, so a pixel is found by adding the content's
    // offset, the row's item position and the label's position within the cell. Image pixels are
    // counted as window units, which holds at a device pixel ratio of 1.
    const QPoint contentAt = content->mapTo(widget, QPoint(0, 0));
    // The label must remain the prototype cell's first child, for its rectangle is the area
    // searched in every row.
    const CLRect name = mList->Prototype()->Children().Front()->Rect();
    for (i32 row = 0; row < 3; ++row) {
        const CLRect item = mList->ItemRect({0, row});
        int dark = 0;
        for (i32 y = name.mTop; y < name.mBottom; ++y) {
            for (i32 x = name.mLeft; x < name.mRight; ++x) {
                const QColor c = shot.pixelColor(contentAt.x() + item.mLeft + x,
                                                 contentAt.y() + item.mTop + y);
                // Lightness runs from 0 to 255, so below 100 counts as text on a light ground.
                // More than ten such pixels are asked for, so a few stray dark ones do not pass as
                // a label.
                if (c.lightness() < 100)
                    ++dark;
            }
        }
        EXPECT_GT(dark, 10) << "row " << row << " shows its label";
    }
}

TEST_F(DoListTest, Screenshot)
{
    mDoc.Builder().AddPart(kPartTypeSWT0, 1, {}, {}, true);
    mDoc.Builder().AddPart(kPartTypeJKO0, 2, {}, {}, true);
    mDoc.Builder().AddPart(kPartTypeFNS0, 3, {}, {}, true);
    SetStringField(mDoc.Part(0), nullptr, kPartMemo, LStr("Hold"), false);
    // The assigned switch is the last of the three rows and shows unit 2 and pin 8; the other two
    // rows stay unassigned, so the picture has both looks.
    SetPartIoAssign(nullptr, mDoc.Part(0), "do", IoAssign{1, 1, 7});
    Open();
    asnrig::Screenshot(*mHost, "DoAsnList");
}

TEST_F(AiListTest, Screenshot)
{
    mDoc.Builder().AddPart(kPartTypePOT0, 1, {}, {}, true);
    mDoc.Builder().AddPart(kPartTypeVDS0, 2, {}, {}, true);
    mDoc.Builder().AddPart(kPartTypePOT0, 3, {}, {}, true);
    NumberPartsByType(mDoc.Set());
    SetPartIoAssign(nullptr, mDoc.Part(0), "ai", IoAssign{1, 0, 2});
    // Part id 1 is the first potentiometer; 0.75 x 1024 puts its slider at 768. Both
    // potentiometers come above the 'VDS0' row, although it lies between them in the set.
    SetPhctFloat(mDoc.mContext.mDocRef, 1, 0.75f);
    Open();
    asnrig::Screenshot(*mHost, "AiAsnList");
}

} // namespace

// The program window and the programmer dialog in real windows on Qt's offscreen platform,
// with a real simulator engine and the document's undo queue: adding stores the simulated
// potentiometer as a program after the selection, one undo step; a recall button hands the
// program to the engine and the engine's values to the document's current values without an
// undo step; a name the field reports is stored without an undo record; the clipboard commands number the rows afresh and
// select what they pasted; the dialog's steppers keep their ranges and its escape button
// disables the switches; real clicks and typing reach the add button and a row's name field.

#include "controls/LStdButton.h"
#include "document/CPrefRecords.h"
#include "document/CProgRecords.h"
#include "document/PartTypes.h"
#include "document/PrefValues.h"
#include "document/Programs.h"
#include "document/SetEditing.h"
#include "editor/CTXsPrgRWin.h"
#include "editor/CTXsPrgWin.h"
#include "editor/RowCommands.h"
#include "framework/LDrawContext.h"
#include "framework/LMenu.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LScrap.h"
#include "framework/LStdCmds.h"
#include "simulator/CSimEngine.h"
#include "tests/editor/ListWindowRig.h"

#include <QApplication>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using listwin::TestDoc;
using listwin::WindowDriver;
using testsupport::ProcessEvents;

auto* const gResources = testing::AddGlobalTestEnvironment(new listwin::ShippedResources);
auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

using Names = std::vector<std::string>;

class PrgWinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gScrap = &mScrap;
        // A potentiometer that takes part in program recall, wired to the output.
        CRecord* set = mDoc.Set();
        ASSERT_EQ(NewPartAt(set, nullptr, kPartTypePOT0, 0, 0), 0);
        ASSERT_EQ(NewPartAt(set, nullptr, kPartTypeOUT0, 200, 0), 1);
        mPot = mDoc.Part(0);
        mPotId = GetU32Field(mPot, kPartId);
        SetPartPrgFlag(nullptr, mPot, true);
        ASSERT_TRUE(ConnectParts(set, nullptr, mPotId, 0, GetU32Field(mDoc.Part(1), kPartId), 0,
                                 nullptr));
        mEngine.Rebuild(set);
        for (const char* name : {"P1", "P2", "P3"})
            AddNamed(name, 0.25f);
        mWin = std::make_unique<CTXsPrgWin>(&mDoc, nullptr, mDoc.Context(), &mEngine);
        mDriver = std::make_unique<WindowDriver>(*mWin);
        ASSERT_TRUE(mDriver->ShowKey());
        ASSERT_FALSE(mDoc.mUndo.CanUndo());
    }
    void TearDown() override
    {
        mDriver.reset();
        mWin.reset();
        ProcessEvents();
        gScrap = nullptr;
    }

    CRecord* Programs() { return GetSubRecord(mDoc.mHolder.Root(), kDsgnPrograms); }
    CRecord* Program(u32 i) { return GetListItem(Programs(), kProgListItems, i); }
    void AddNamed(const char* name, f32 pot)
    {
        CRecord* program = NewProgRecord();
        SetStringField(program, nullptr, kProgName, LStr(name), false);
        SetProgParamFloat(program, mPotId, pot);
        InsertListRecord(Programs(), nullptr, kProgListItems, GetListCount(Programs(), kProgListItems),
                         program);
    }
    Names ProgramNames()
    {
        Names names;
        for (u32 i = 0; i < GetListCount(Programs(), kProgListItems); ++i)
            names.push_back(GetStringField(Program(i), kProgName).CStr());
        return names;
    }
    f32 PotOf(const CRecord* program)
    {
        u32 bits = 0;
        EXPECT_TRUE(GetProgParam(program, mPotId, &bits));
        return std::bit_cast<f32>(bits);
    }
    f32 EnginePot()
    {
        CRecord* held = NewProgRecord();
        mEngine.CollectState(held, 0);
        const f32 v = PotOf(held);
        DeleteRecord(held);
        return v;
    }
    // The numbers and names the rows show.
    Names Shown()
    {
        Names rows;
        CTXsPrgList& list = mWin->List();
        for (i32 r = 0; r < list.Rows(); ++r) {
            LCellRef ref(&list, {0, r}, false);
            auto* cell = static_cast<CTXsPrgCell*>(ref.mCell);
            rows.push_back(cell ? std::string(cell->mNumber.Text().CStr()) + " " +
                                      cell->mName.GetText().CStr()
                                : "?");
        }
        return rows;
    }
    LRegionRef Rows(i32 first, i32 end) { return LRegion::FromRect({0, first, 1, end}); }
    void Command(const char* word)
    {
        LMenuItem item(nullptr);
        item.SetCommand(word);
        DispatchEvent(LEvent::Make(LMenuItem_Selected, &item, &mWin->List()));
    }

    TestDoc mDoc;
    LScrap mScrap;
    CSimEngine mEngine;
    CRecord* mPot = nullptr;
    u32 mPotId = 0;
    std::unique_ptr<CTXsPrgWin> mWin;
    std::unique_ptr<WindowDriver> mDriver;
};

TEST_F(PrgWinTest, AddStoresTheSimulatedStateAfterTheSelectionAsOneStep)
{
    CTXsPrgList& list = mWin->List();
    EXPECT_EQ(list.Rows(), 3);
    EXPECT_EQ(Shown(), (Names{"1 P1", "2 P2", "3 P3"}));

    // Nothing selected: appended and selected, as the add button asks.
    DispatchEvent(LEvent::Make(LStdCtl_Selected, &mWin->AddButton(), mWin.get()));
    ASSERT_EQ(list.Rows(), 4);
    EXPECT_TRUE(LRegion::Equals(list.Selection(), Rows(3, 4)));
    EXPECT_FLOAT_EQ(PotOf(Program(3)), EnginePot()) << "the engine's bound state";
    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(list.Rows(), 3) << "one step";
    EXPECT_FALSE(mDoc.mUndo.CanUndo());

    // One row selected: inserted right after it.
    list.SelectItem({0, 0});
    ASSERT_TRUE(mWin->AddProgram());
    EXPECT_EQ(ProgramNames(), (Names{"P1", "", "P2", "P3"}));
    EXPECT_TRUE(LRegion::Equals(list.Selection(), Rows(1, 2)));
    EXPECT_EQ(Shown(), (Names{"1 P1", "2 ", "3 P2", "4 P3"}));
    mDriver->Screenshot("program-window");
}

TEST_F(PrgWinTest, RecallHandsTheProgramToTheEngineAndTheCurrentValuesWithoutUndo)
{
    // Program 2 holds another position than the engine has.
    SetProgParamFloat(Program(1), mPotId, 0.75f);
    ASSERT_NE(EnginePot(), 0.75f);
    bool applyingSeen = false;
    struct Watch {
        CTXsPrgWin* mWin;
        bool* mSeen;
    } watch{mWin.get(), &applyingSeen};
    auto listener = [](void* context, CRecordChange*) {
        auto* w = static_cast<Watch*>(context);
        if (w->mWin->List().IsApplying())
            *w->mSeen = true;
    };
    mDoc.mPrefs.AddListener(&watch, listener);

    // The recall button of row 1's cell.
    auto* cell = static_cast<CTXsPrgCell*>(mWin->List().FindCell({0, 1}, false));
    ASSERT_NE(cell, nullptr);
    DispatchEvent(LEvent::Make(LStdCtl_Selected, &cell->mRecall, cell));
    EXPECT_FLOAT_EQ(EnginePot(), 0.75f);
    EXPECT_FLOAT_EQ(GetPhctFloat(mDoc.mDocRef, mPotId), 0.75f);
    EXPECT_TRUE(applyingSeen) << "the current values change while applying is set";
    EXPECT_FALSE(mWin->List().IsApplying());
    EXPECT_TRUE(LRegion::Equals(mWin->List().Selection(), Rows(1, 2)));
    EXPECT_FALSE(mDoc.mUndo.CanUndo()) << "no undo step";
    mDoc.mPrefs.RemoveListener(&watch, listener);

    // Rows beyond the list are ignored.
    mWin->List().Recall(7);
    EXPECT_FLOAT_EQ(EnginePot(), 0.75f);
}

TEST_F(PrgWinTest, RenamingWritesNoUndoRecord)
{
    CTXsPrgList& list = mWin->List();
    // The live cell of row 2, whose name field reports an edit.
    auto* cell = static_cast<CTXsPrgCell*>(list.FindCell({0, 2}, false));
    ASSERT_NE(cell, nullptr);
    // The change the field reports after an edit.
    cell->mName.SetText(LStr("Lead"));
    DispatchEvent(LEvent::Make(LEditText_Change, &cell->mName, cell));
    const std::string typed = cell->mName.GetText().CStr();
    EXPECT_EQ(typed, "Lead");
    EXPECT_EQ(GetStringField(Program(2), kProgName).CStr(), typed) << "every change is stored";
    EXPECT_FALSE(mDoc.mUndo.CanUndo());
}

TEST_F(PrgWinTest, ClipboardCommandsRenumberAndSelectWhatWasPasted)
{
    CTXsPrgList& list = mWin->List();
    list.SetSelection(Rows(0, 1));
    Command(LStdCmd_Copy);
    list.ClearSelection();
    Command(LStdCmd_Paste);
    EXPECT_EQ(ProgramNames(), (Names{"P1", "P2", "P3", "P1"})) << "appended at the end";
    EXPECT_TRUE(LRegion::Equals(list.Selection(), Rows(3, 4)));

    list.SetSelection(Rows(1, 2));
    Command(LStdCmd_Delete);
    EXPECT_EQ(Shown(), (Names{"1 P1", "2 P3", "3 P1"})) << "numbers follow the rows";
    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(Shown(), (Names{"1 P1", "2 P2", "3 P3", "4 P1"}));

    // The menu refresh enables what the selection allows.
    LHandler app(nullptr);
    LMenuBar bar(&app);
    auto* menu = new LMenu(&bar, "Edit");
    bar.AddMenu(menu);
    std::vector<LMenuItem*> items;  // the menu's
    for (const char* word : {LStdCmd_Cut, LStdCmd_Copy, LStdCmd_Paste, LStdCmd_Delete}) {
        auto* item = new LMenuItem(menu);
        item->SetCommand(word);
        menu->AppendItem(item);
        items.push_back(item);
    }
    list.ClearSelection();
    bar.ResetItems();
    DispatchEvent(LEvent::Make(LMenuBar_Ready, &bar, &list));
    EXPECT_TRUE(items[2]->IsEnabled()) << "paste: the clipboard holds programs";
    EXPECT_FALSE(items[3]->IsEnabled()) << "delete: nothing selected";
    bar.RemoveMenu(menu);
    delete menu;
}

TEST_F(PrgWinTest, ProgramsDraggedIntoAnotherDocumentAreCopies)
{
    TestDoc other;
    CTXsPrgWin target(&other, nullptr, other.Context(), nullptr);
    WindowDriver targetDriver(target);
    ASSERT_TRUE(targetDriver.ShowKey());
    ASSERT_TRUE(mDriver->ShowKey());

    // Rows 1 and 2 dragged from this window: a press on a selected row starts the drag.
    CTXsPrgList& list = mWin->List();
    list.SetSelection(Rows(1, 3));
    listdrag::TestClock clock;
    const CLRect navi = mWin->Navigator().Rect();
    const CLPoint pressed{navi.mLeft + list.Rect().mLeft + 10,
                          navi.mTop + list.Rect().mTop + list.ItemHeight() + 4};
    mDriver->Press(pressed);
    clock.Advance(0);
    listdrag::HereSource source;
    LScrapData* data = CopySelectedRows(Programs(), kProgListItems, list.Selection(), 1,
                                        CTXsPrgList::ScrapType());
    ASSERT_NE(data, nullptr);
    source.Add(*data);
    data->Release();
    constexpr u32 kOperations =
        kPlatformDragCopy | kPlatformDragLink | kPlatformDragGeneric | kPlatformDragMove;
    listwin::WindowDrag drag(targetDriver, source, kOperations);
    const CLRect targetNavi = target.Navigator().Rect();
    const CLPoint into{targetNavi.mLeft + 40, targetNavi.mTop + 20};
    drag.Enter(into);
    drag.Move(into);
    drag.DropAt(into);
    mDriver->Release(pressed);

    Names copied;
    CRecord* targetPrograms = GetSubRecord(other.mHolder.Root(), kDsgnPrograms);
    for (u32 i = 0; i < GetListCount(targetPrograms, kProgListItems); ++i)
        copied.push_back(
            GetStringField(GetListItem(targetPrograms, kProgListItems, i), kProgName).CStr());
    EXPECT_EQ(copied, (Names{"P2", "P3"}));
    EXPECT_EQ(target.List().Rows(), 2);
    EXPECT_TRUE(LRegion::Equals(target.List().Selection(), Rows(0, 2))) << "the copies selected";
    EXPECT_EQ(ProgramNames(), (Names{"P1", "P2", "P3"})) << "the source list unchanged";
    EXPECT_FALSE(mDoc.mUndo.CanUndo());
    ASSERT_TRUE(other.mUndo.Undo());
    EXPECT_EQ(GetListCount(targetPrograms, kProgListItems), 0u) << "one undo step";
}

// ---- the programmer dialog ----

class PrgRWinTest : public ::testing::Test {
protected:
    void TearDown() override { ProcessEvents(); }
    // Modal steps of the dialog, pressing key in its window once it is key (a few tries),
    // until a step decides; 0 when none did.
    static u32 RunPressing(CTXsPrgRWin& dialog, Qt::Key key, const char* shot)
    {
        WindowDriver driver(dialog);
        bool shotTaken = false;
        u32 result = 0;
        // Modal steps return after each event, so the key is pressed by the clock.
        QTimer press;
        press.setInterval(MWindowView::kFirstMouseMs + 100);
        QObject::connect(&press, &QTimer::timeout, [&] {
            if (!dialog.Window()->Native()->IsKey())
                return;
            if (!shotTaken) {
                driver.Screenshot(shot);
                shotTaken = true;
            }
            QTest::keyClick(driver.Handle(), key);
        });
        press.start();
        QElapsedTimer box;
        box.start();
        while (!result && box.elapsed() < testsupport::kWindowTimeBoxMs)
            result = u32(dialog.RunModal(250));
        return result;
    }
    TestDoc mDoc;
};

TEST_F(PrgRWinTest, SteppersKeepTheirRangesAndEscapeDisables)
{
    CTXsPrgRWin dialog(&mDoc, nullptr);
    struct Case {
        u32 mBanks, mProgs, mShownBanks, mShownProgs;
    };
    for (const Case& c : {Case{0, 1, 1, 2}, Case{9, 20, 4, 8}, Case{3, 5, 3, 5}}) {
        dialog.SetCounts(c.mBanks, c.mProgs);
        EXPECT_EQ(dialog.Banks(), c.mShownBanks) << c.mBanks;
        EXPECT_EQ(dialog.Progs(), c.mShownProgs) << c.mProgs;
    }
    EXPECT_STREQ(dialog.mEscape.GetTitle().CStr(), "Disable") << "Escape does what its button says";

    dialog.SetCounts(2, 6);
    EXPECT_EQ(RunPressing(dialog, Qt::Key_Escape, "programmer-dialog"), LModalDialog::kEscape);
    const CProgSwitchSettings settings = dialog.Settings();
    EXPECT_EQ(settings.mEnabled, 0);
    EXPECT_EQ(settings.mBanks, 2);
    EXPECT_EQ(settings.mProgs, 6);
}

TEST_F(PrgRWinTest, TheDefaultButtonEnablesWithTheCounts)
{
    CTXsPrgRWin dialog(&mDoc, nullptr);
    dialog.SetCounts(3, 5);
    EXPECT_EQ(RunPressing(dialog, Qt::Key_Return, "programmer-dialog-default"),
              LModalDialog::kDefault);
    const CProgSwitchSettings settings = dialog.Settings();
    EXPECT_EQ(settings.mEnabled, 1);
    EXPECT_EQ(settings.mBanks, 3);
    EXPECT_EQ(settings.mProgs, 5);
    // Stored as the document stores it: one undo step.
    CRecord* set = mDoc.Set();
    ApplyProgSwitchSettings(&mDoc.mUndo, set, settings);
    EXPECT_EQ(GetProgSwitchSettings(set).mBanks, 3);
    EXPECT_EQ(GetProgSwitchSettings(set).mEnabled, 1);
    ASSERT_TRUE(mDoc.mUndo.Undo());
    EXPECT_EQ(GetProgSwitchSettings(set).mEnabled, 0);
}

} // namespace

namespace {

// The window's own controls with the window system's events: a real click on the add button
// adds a program; a real click into a row's name field and real typing rename it.
TEST_F(PrgWinTest, RealClicksAndTypingReachTheWindowsControls)
{
    CTXsPrgList& list = mWin->List();
    mDriver->Click(listwin::Middle(mWin->AddButton().Rect()));
    ASSERT_EQ(list.Rows(), 4) << "the add button's click";
    EXPECT_TRUE(LRegion::Equals(list.Selection(), Rows(3, 4)));

    // Row 2's name field, in the window's content.
    const CLRect item = list.ItemRect({0, 1});
    auto* cell = static_cast<CTXsPrgCell*>(list.FindCell({0, 1}, false));
    ASSERT_NE(cell, nullptr);
    LDrawContext inWindow;
    LDrawContext::ForContainer(inWindow, &list);
    CLRect field = cell->mName.Rect();
    field.Offset(item.mLeft + inWindow.mOrigin.mX, item.mTop + inWindow.mOrigin.mY);
    mDriver->Click(listwin::Middle(field));
    cell = static_cast<CTXsPrgCell*>(list.FocusedCell());
    ASSERT_NE(cell, nullptr) << "the click focuses the row's cell";
    ASSERT_TRUE(cell->mName.IsEditing());
    cell->mName.SelectAll();
    for (const char c : std::string("Lead"))
        QTest::keyClick(mDriver->Handle(), c);
    ProcessEvents();
    EXPECT_EQ(ProgramNames(), (Names{"P1", "Lead", "P3", ""}));
    EXPECT_EQ(Shown(), (Names{"1 P1", "2 Lead", "3 P3", "4 "}));
    mDriver->Screenshot("program-window-typed");
}

}  // namespace

// The set document's own windows reached the way a user reaches them, on Qt's offscreen
// platform with the shipped menus: a menu key in the set window opens the part finder, the
// menu commands open the program window and run the programmer dialog (answered with real
// keys), each window is made once and kept; a selection the user clicks in the finder scrolls
// the set view to the part; the programmer's answer is stored as one undo step of the set.

#include "document/CPrefRecords.h"
#include "document/CProgSwitchConfig.h"
#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/CSetRecords.h"
#include "document/PartTypes.h"
#include "document/RecordClasses.h"
#include "document/SetEditing.h"
#include "editor/CTXsDoc.h"
#include "editor/CIOWin.h"
#include "editor/CTXsAsnWin.h"
#include "editor/CTXsFndrWin.h"
#include "editor/CTXsPrgWin.h"
#include "editor/CTXsPtCfgWin.h"
#include "editor/CTXsSwGrpWin.h"
#include "editor/CTXsWin.h"
#include "framework/LApplication.h"
#include "framework/LMenuBar.h"
#include "tests/editor/EditorWindowEnvironment.h"
#include "tests/editor/ListWindowRig.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using listwin::Middle;
using listwin::WindowDriver;
using testsupport::ProcessEvents;
using testsupport::ProcessUntil;

// Drives a set document and the windows it opens through menu commands, keys and mouse clicks,
// then checks the records and window pointers behind them. The fixture builds a document on a
// reference record held by a preference tree and makes its main window key, since commands are
// chosen against the current menu target. Tests change records directly or through a window and
// expect the other side to follow. Windows may appear only after events have run, so visibility is
// polled, while the programmer dialog blocks and gets its keys from a timer.
auto* const gEnvironment = testing::AddGlobalTestEnvironment(new EditorWindowEnvironment([] {
    RegisterDocumentRecordClasses();
    return new LApplication;
}));

class DocWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mPrefs = std::make_unique<CRecordRoot>(NewPrefRecord());
        CRecord* ref = NewRecord(FindRecordClass(kFamilyYTXS, kKindPRDC));
        // The preference tree owns the reference from here on; the document only gets the pointer.
        InsertListRecord(mPrefs->Root(), nullptr, kPrefDocuments, 0, ref);
        mDoc = std::make_unique<CTXsDoc>(gApplication, nullptr, nullptr, ref);
        mDriver = std::make_unique<WindowDriver>(*mDoc->MainWindow());
        // Choose works on the menu target, so the set window has to be key before a test picks a
        // command.
        ASSERT_TRUE(mDriver->ShowKey());
    }
    void TearDown() override
    {
        // The order matters: the driver refers to the document's main window, and the document
        // uses a reference record that lives in the preference tree.
        mDriver.reset();
        mDoc.reset();
        mPrefs.reset();
        ProcessEvents();
    }

    CRecord* Set() { return mDoc->Set(); }
    // Places a part and fetches its record back by the index the placement returned.
    CRecord* AddPart(u32 type, i32 x, i32 y)
    {
        const i32 index = NewPartAt(Set(), nullptr, type, x, y);
        EXPECT_GE(index, 0);
        return GetListItem(Set(), kSetParts, u32(index));
    }
    // The command chosen as the framework chooses it: a menu refresh from the menu target
    // (the set window), then the item if that left it enabled.
    bool Choose(const char* word)
    {
        LMenuBar* bar = gApplication->MainLoop().MenuBar();
        return bar && bar->ChooseByCommand(word, gApplication->MainLoop().MenuTarget());
    }
    // Gives false for a frame that is null or has no window yet, so it can be polled before a
    // command has made the window.
    static bool Visible(LFrame* frame)
    {
        return frame && frame->Window() &&
               PlatformWindowAccess::Widget(frame->Window()->Native())->isVisible();
    }

    std::unique_ptr<CRecordRoot> mPrefs;
    std::unique_ptr<CTXsDoc> mDoc;
    std::unique_ptr<WindowDriver> mDriver;
};

TEST_F(DocWindowsTest, TheFinderAndTheProgramWindowAreMadeOnceAndShownFromTheMenus)
{
    EXPECT_EQ(mDoc->PartFinder(), nullptr);
    EXPECT_EQ(mDoc->ProgramWindow(), nullptr);

    // The finder's menu key, pressed in the set window.
    QTest::keyClick(mDriver->Handle(), Qt::Key_F, Qt::ControlModifier);
    // The lambda asks the document again on each poll, because the pointer is null until the
    // command has made the finder.
    ASSERT_TRUE(ProcessUntil([&] { return Visible(mDoc->PartFinder()); }));
    CTXsFndrWin* finder = mDoc->PartFinder();

    ASSERT_TRUE(Choose("cProgram"));
    ASSERT_TRUE(ProcessUntil([&] { return Visible(mDoc->ProgramWindow()); }));
    CTXsPrgWin* programs = mDoc->ProgramWindow();
    WindowDriver(*programs).Screenshot("doc-program-window");

    // Closed, then chosen again: the same windows come back.
    PlatformWindowAccess::Widget(finder->Window()->Native())->hide();
    ProcessEvents();
    ASSERT_TRUE(Choose("cPartFndr"));
    EXPECT_EQ(mDoc->PartFinder(), finder);
    EXPECT_TRUE(ProcessUntil([&] { return Visible(finder); }));
    ASSERT_TRUE(Choose("cProgram"));
    EXPECT_EQ(mDoc->ProgramWindow(), programs);
}

TEST_F(DocWindowsTest, EveryListWindowCommandShowsItsOneWindow)
{
    // Pairs each command with a function rather than a pointer, because the window doesn't exist
    // when the table is built and must be looked up again after each command.
    const struct {
        const char* mWord;
        std::function<LFrame*()> mWindow;
    } cases[] = {
        {"cPartCfg", [&] { return static_cast<LFrame*>(mDoc->PartConfig()); }},
        {"cAiAsn", [&] { return static_cast<LFrame*>(mDoc->AiAssignments()); }},
        {"cDiAsn", [&] { return static_cast<LFrame*>(mDoc->DiAssignments()); }},
        {"cDoAsn", [&] { return static_cast<LFrame*>(mDoc->DoAssignments()); }},
        {"cIOUnits", [&] { return static_cast<LFrame*>(mDoc->IOUnits()); }},
        {"cSwGrp", [&] { return static_cast<LFrame*>(mDoc->SwitchGroups()); }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.mWindow(), nullptr) << c.mWord;
        // The window shown by the previous case may hold the keyboard, so the set window is made
        // key again before the menu is used.
        ASSERT_TRUE(mDriver->ShowKey()) << c.mWord;
        ASSERT_TRUE(Choose(c.mWord)) << c.mWord << " not enabled";
        LFrame* window = c.mWindow();
        EXPECT_TRUE(ProcessUntil([&] { return Visible(window); })) << c.mWord;
        WindowDriver(*window).Screenshot(std::string("doc-window-") + c.mWord);
        PlatformWindowAccess::Widget(window->Window()->Native())->hide();
        ProcessEvents();
        ASSERT_TRUE(mDriver->ShowKey()) << c.mWord;
        ASSERT_TRUE(Choose(c.mWord)) << c.mWord;
        EXPECT_EQ(c.mWindow(), window) << c.mWord << " made twice";
        EXPECT_TRUE(ProcessUntil([&] { return Visible(window); })) << c.mWord;
    }
}

TEST_F(DocWindowsTest, ThePartConfigurationFollowsTheSingleSelectedPart)
{
    CRecord* a = AddPart(kPartTypeVCO0, 0, 0);
    CRecord* b = AddPart(kPartTypeLPF0, 200, 0);
    // Selected before the window exists, to show that a new window takes up the current selection
    // and doesn't wait for a change.
    SetBoolField(a, nullptr, kPartSelected, true, false);
    ASSERT_TRUE(Choose("cPartCfg"));
    CTXsPtCfgWin* window = mDoc->PartConfig();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->ConfiguredPart(), a) << "bound when made";

    SetBoolField(b, nullptr, kPartSelected, true, false);
    // With two parts selected the window shows neither, rather than keeping the first; deselecting
    // one then binds it to the other.
    EXPECT_EQ(window->ConfiguredPart(), nullptr) << "two parts selected";
    SetBoolField(a, nullptr, kPartSelected, false, false);
    EXPECT_EQ(window->ConfiguredPart(), b);
    // The selected part deleted: nothing is selected.
    DeleteListRecord(Set(), nullptr, kSetParts, 1);
    EXPECT_EQ(window->ConfiguredPart(), nullptr);
    // A new part that comes selected.
    CRecord* c = AddPart(kPartTypeVCO0, 0, 100);
    SetBoolField(c, nullptr, kPartSelected, true, false);
    EXPECT_EQ(window->ConfiguredPart(), c);
}

TEST_F(DocWindowsTest, ARowClickedInTheFinderScrollsTheSetViewToItsPart)
{
    // Two parts share the type chosen below and the third doesn't, so the filtered list has this
    // part in row 0 and the far one in row 1.
    AddPart(kPartTypeLPF0, -400, -300);
    CRecord* far = AddPart(kPartTypeLPF0, 500, 350);
    AddPart(kPartTypeVCO0, 0, 0);
    NumberPartsByType(Set());
    ProcessEvents();
    ASSERT_TRUE(Choose("cPartFndr"));
    CTXsFndrWin* finder = mDoc->PartFinder();
    ASSERT_NE(finder, nullptr);
    WindowDriver driver(*finder);
    ASSERT_TRUE(driver.ShowKey());
    finder->ChooseType(LStr(PartTypeName(kPartTypeLPF0)));
    ProcessEvents();

    const CLPoint before = mDoc->MainWindow()->View().Scroll();
    const CLPoint row = Middle(finder->List().ItemRect({0, 1}));
    const CLRect navi = finder->Navigator().Rect();
    // The row's rectangle is relative to the list area, while the driver wants points of the
    // window content, so the navigator's corner is added: a corner at 10 and a row middle at 40
    // give a click at 50.
    driver.Click({navi.mLeft + row.mX, navi.mTop + row.mY});

    EXPECT_EQ(GetU8Field(far, kPartSelected), 1);
    // The scroll is compared with the position stored in the record, not with the 500 and 350
    // asked for, so any adjustment made when placing the part doesn't matter.
    const CPartPos pos = GetPartPos(far);
    const CLPoint after = mDoc->MainWindow()->View().Scroll();
    // Rules out a view that already stood at the part before the click.
    EXPECT_NE(after, before);
    EXPECT_EQ(after.mX, pos.mX);
    EXPECT_EQ(after.mY, pos.mY);
}

TEST_F(DocWindowsTest, TheProgrammerStartsAtTheStoredCountsAndStoresItsAnswerAsOneStep)
{
    CRecord* set = Set();
    // The values are enabled, banks and programs, in that order.
    ApplyProgSwitchSettings(nullptr, set, {1, 3, 5});
    ASSERT_EQ(GetProgSwitchSettings(set).mBanks, 3);

    // Runs "cProgmr", pressing key in the dialog once it has the keyboard.
    QWidget* setWidget = mDriver->Widget();
    // Choose returns only when the dialog has closed, so the key must come from a timer running in
    // the dialog's own event loop. It tries every 150 ms until the dialog takes it, and the timer
    // ends with this call.
    auto run = [&](Qt::Key key) {
        QTimer press;
        press.setInterval(150);
        QObject::connect(&press, &QTimer::timeout, [&] {
            QWindow* focus = QGuiApplication::focusWindow();
            // Skips the set window, so a key sent before the dialog has focus can't act on the
            // document.
            if (focus && focus != setWidget->windowHandle())
                QTest::keyClick(focus, key);
        });
        press.start();
        return Choose("cProgmr");
    };

    // Return accepts what the dialog shows, so getting 3 and 5 back proves it was opened with the
    // stored counts.
    ASSERT_TRUE(run(Qt::Key_Return));
    CProgSwitchSettings stored = GetProgSwitchSettings(set);
    EXPECT_EQ(stored.mEnabled, 1);
    EXPECT_EQ(stored.mBanks, 3) << "the dialog did not start at the stored counts";
    EXPECT_EQ(stored.mProgs, 5);

    ASSERT_TRUE(mDriver->ShowKey());
    // Escape is an answer too: it switches the feature off and removes its parts, and the command
    // still counts as run.
    ASSERT_TRUE(run(Qt::Key_Escape));
    stored = GetProgSwitchSettings(set);
    EXPECT_EQ(stored.mEnabled, 0);
    EXPECT_EQ(FindPartByFnus(set, kFnusProgWrite), nullptr) << "the switch parts stayed";

    // The document's undo queue holds the step.
    ASSERT_TRUE(mDoc->UndoQueue().Undo());
    stored = GetProgSwitchSettings(set);
    EXPECT_EQ(stored.mEnabled, 1);
    EXPECT_EQ(stored.mBanks, 3);
    EXPECT_NE(FindPartByFnus(set, kFnusProgWrite), nullptr);
}

}  // namespace

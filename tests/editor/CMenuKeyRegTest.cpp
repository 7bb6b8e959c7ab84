// The user's menu keys: the table's cleaning and application as tables of cases (older rows of
// the same item go, rows without a key go unless they tell siblings apart; the later row wins a
// key and the loser's row is emptied; an exact text beats the last row of a command; keys from
// the menu resources are never touched), the table through the preference store, and the whole
// capture with real Qt events on the offscreen platform: "LStdCmd_MenuKey", a menu opened from
// a window's bar (a submenu opening on the way), the chosen item not carried out but given the
// key pressed in the capture dialog, the key shown in every window's bar and choosing the item
// from any window; a key that a resource item uses is refused; opening a menu again without a
// choice ends the capture. Leaves a picture of the capture dialog in the test artifacts.

#include "editor/CMenuKeyDlg.h"
#include "editor/CMenuKeyReg.h"

#include "document/CParamRecords.h"
#include "document/CPrefRecords.h"
#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/ParamTable.h"
#include "document/Params.h"
#include "document/RecordClasses.h"
#include "framework/CMacMainLoop.h"
#include "framework/LEventNames.h"
#include "framework/LFrame.h"
#include "framework/LMenu.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuBarHost.h"
#include "framework/LMenuItem.h"
#include "framework/LMenuSet.h"
#include "framework/LStdCmds.h"
#include "framework/LWindow.h"
#include "framework/documents/PrefsRecordStore.h"
#include "platform/PlatformImageQt.h"
#include "platform/PlatformMenuWidgets.h"
#include "platform/PlatformWindowQt.h"
#include "tests/editor/EditorWindowEnvironment.h"
#include "tests/editor/ScopedConfigHome.h"
#include "tests/framework/ResourceIdCheck.h"
#include "tests/platform/NativeMenuProbe.h"
#include "tests/support/DrawingProbe.h"
#include "tests/support/WindowTestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::ProcessEvents;
using testsupport::ProcessFor;
using testsupport::ProcessUntil;

// The application as the program's serves the registrar: every event goes to it first, it
// enables and runs "LStdCmd_MenuKey", and it records (and takes) every other choice.
class MenuKeyApp : public LApplication {
public:
    // The registrar sees each event first, and whatever it takes ends here with an empty LEvent. A
    // choice it takes during a capture therefore never reaches mChosen, and the capture tests read
    // an empty mChosen as "not carried out".
    LEvent HandleEvent(LEvent event) override
    {
        if (mKeys.HandleEvent(event))
            return LEvent{};
        // Enabling does not end the event: after the commands are enabled it still goes on to
        // LApplication::HandleEvent at the bottom, unlike a choice, which returns an empty event.
        if (event.Is(LMenuBar_Ready) && event.mSender) {
            auto* bar = static_cast<LMenuBar*>(event.mSender);
            bar->EnableCommand(LStdCmd_MenuKey);
            for (const std::string& word : mEnable)
                bar->EnableCommand(word.c_str());
        }
        if (event.Is(LMenuItem_Selected) && event.mSender) {
            auto* item = static_cast<LMenuItem*>(event.mSender);
            // Only the menu key command starts the registrar. For other items the text is recorded
            // rather than the command, so two items of one command would still be told apart.
            if (item->HasCommand(LStdCmd_MenuKey))
                mKeys.Run();
            else
                mChosen.push_back(item->Text().CStr());
            return LEvent{};
        }
        return LApplication::HandleEvent(event);
    }

    CMenuKeyReg mKeys{this};
    // Grows until a test or the fixture's SetUp clears it, because the application outlives the
    // single test.
    std::vector<std::string> mChosen;
    // Left empty, no test item is served, so outside a capture the items of the test menu are
    // disabled. The last capture test depends on that.
    std::vector<std::string> mEnable;  // served commands besides "LStdCmd_MenuKey"
};

// Set by the factory below when the environment creates the application, so it is null during
// static initialisation and must not be used there.
MenuKeyApp* gApp = nullptr;

// Registered during static initialisation, so GoogleTest sets the environment up before the first
// test; GoogleTest also owns and deletes it. The record classes are registered before the
// application is made, so they exist when its member mKeys is constructed.
auto* const gEnvironment = testing::AddGlobalTestEnvironment(new EditorWindowEnvironment([] {
    RegisterDocumentRecordClasses();
    return gApp = new MenuKeyApp;
}));

constexpr u32 kClosableStyle = 3;

std::string Text(const LStr& text)
{
    return text.CStr();
}

// One row of the table; null leaves the value out.
struct Row {
    // The three pointers are borrowed. They point at literals, at a string living in the caller,
    // or into the keep vector of ReadTable, and the row is valid only as long as those are.
    const char* mCmd;
    const char* mText;
    const char* mKey;

    bool operator==(const Row& other) const
    {
        // Compares contents, not addresses. Null equals only null, so a missing value and an empty
        // string are different here, and an expected row must use nullptr for a value that was
        // never set.
        auto same = [](const char* a, const char* b) {
            return (!a && !b) || (a && b && std::string(a) == b);
        };
        return same(mCmd, other.mCmd) && same(mText, other.mText) && same(mKey, other.mKey);
    }
};

// GoogleTest prints rows with this when a comparison fails. Text is quoted and a missing value is
// a bare dash, so {"cOne", "One", -} cannot be mistaken for a row whose key is the text "-".
std::ostream& operator<<(std::ostream& out, const Row& row)
{
    auto show = [](const char* s) { return s ? "\"" + std::string(s) + "\"" : std::string("-"); };
    return out << "{" << show(row.mCmd) << ", " << show(row.mText) << ", " << show(row.mKey) << "}";
}

// Replaces the whole contents of the table but neither cleans nor applies it; a test calls
// CleanTable, Apply or Load afterwards to see an effect on the items.
void FillTable(CRecord* table, const std::vector<Row>& rows)
{
    // Rows go from the last one up, with the size read again each round. The check for zero comes
    // before count - 1, which would wrap around in an unsigned count.
    while (true) {
        u32 cols = 0;
        u32 count = 0;
        ParamTableSize(table, &cols, &count);
        if (count == 0)
            break;
        ParamTableDeleteRow(table, nullptr, count - 1);
    }
    u32 cols = 0;
    u32 count = 0;
    ParamTableSize(table, &cols, &count);
    // Values are stored in cells of column 0, so one column must exist before rows are filled. It
    // is appended only when there is none, so filling a table repeatedly does not widen it.
    if (cols == 0)
        ParamTableAppendCol(table, nullptr);
    for (const Row& row : rows) {
        ParamTableAppendRow(table, nullptr);
        // Read again after the append so that count - 1 is the new row; the lambda below captures
        // count by reference and writes to that row.
        ParamTableSize(table, &cols, &count);
        auto set = [&](const char* name, const char* value) {
            // A null leaves the parameter unset instead of storing an empty text, which is how the
            // tests make rows without a command, a text or a key.
            if (value)
                ParamTableSet(table, nullptr, 0, count - 1, name, LStr(value));
        };
        set(kMenuKeyCmd, row.mCmd);
        set(kMenuKeyText, row.mText);
        set(kMenuKeyKey, row.mKey);
    }
}

// The rows as stored (an empty value reads as missing, as SetParam keeps it).
std::vector<Row> ReadTable(const CRecord* table, std::vector<std::string>& keep)
{
    u32 cols = 0;
    u32 count = 0;
    ParamTableSize(table, &cols, &count);
    keep.clear();
    // The rows point into the strings of keep, so the vector must not reallocate while it grows;
    // moving a short string would leave its c_str() pointer dangling. Three values a row is the
    // most that can be pushed: two rows reserve six. Reading again with the same keep invalidates
    // the rows returned earlier.
    keep.reserve(3 * count);
    std::vector<Row> rows;
    for (u32 r = 0; r < count; ++r) {
        const char* values[3] = {};
        const char* names[3] = {kMenuKeyCmd, kMenuKeyText, kMenuKeyKey};
        for (int i = 0; i < 3; ++i) {
            LStr value;
            // A value that is not found stays null from the initialisation above, so it compares
            // equal to a nullptr in the expected rows.
            if (ParamTableFind(table, 0, r, names[i], &value)) {
                keep.push_back(value.CStr());
                values[i] = keep.back().c_str();
            }
        }
        rows.push_back({values[0], values[1], values[2]});
    }
    return rows;
}

// A window frame with the application's menu bar, its next handler the application.
class KeyWindow : public LFrame {
public:
    explicit KeyWindow(const CLRect& bounds) : LFrame(gApplication, nullptr, Spec())
    {
        SetWindowBounds(bounds, nullptr);
    }
    // Static because the constructor calls it for the argument of the base class, before any part
    // of this object exists.
    static LFrameSpec Spec()
    {
        LFrameSpec spec;
        spec.Init(LFrameSpec::kOrdinaryWindow, new LWindowStyle(kClosableStyle));
        return spec;
    }
    QWidget* Widget() { return PlatformWindowAccess::Widget(Window()->Native()); }
    QMenuBar* Bar() { return PlatformMenuBarWidget(Window()->MenuBar()->Native()); }
};

class CMenuKeyRegTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application and its registrar are shared by the tests, so the table, the recorded
        // choices and the served commands of the test before are cleared here. The menu below is
        // built anew, so its items start without user keys.
        ASSERT_NE(gApp->mKeys.Table(), nullptr);
        FillTable(gApp->mKeys.Table(), {});
        gApp->mChosen.clear();
        gApp->mEnable.clear();
        LMenuBar& bar = Bar();
        mMenu = new LMenu(&bar, "Test");
        // The lines of an item's text are its command, its visible text and, where there is a
        // third, its resource key.
        mOne = mMenu->NewItem(LStr("cOne\nOne"), LMenu::kAppend);
        mTwo = mMenu->NewItem(LStr("cTwo\nTwo"), LMenu::kAppend);
        // Alpha and Beta share the command cDoc, so only the text tells them apart. They are the
        // siblings in the cases about exact texts and empty keys.
        mAlpha = mMenu->NewItem(LStr("cDoc\nAlpha"), LMenu::kAppend);
        mBeta = mMenu->NewItem(LStr("cDoc\nBeta"), LMenu::kAppend);
        // The one test item with a resource key; whatever the table says, it is expected to keep
        // "R".
        mRes = mMenu->NewItem(LStr("cRes\nRes\nR"), LMenu::kAppend);
        mMore = mMenu->NewItem(LStr("cMore\nMore"), LMenu::kAppend);
        // Deep lies one level down, so the capture test also covers an item reached through a
        // submenu.
        mSub = new LMenu(mMenu, "More");
        mSub->SetOwner(mMenu);
        mDeep = mSub->NewItem(LStr("cDeep\nDeep"), LMenu::kAppend);
        mMore->SetSubmenu(mSub);
        bar.AddMenu(mMenu);
        bar.RebuildNative();
    }
    void TearDown() override
    {
        // The menu leaves the shared bar before it is deleted, and the item More lets go of the
        // submenu before the submenu is deleted. In another order the bar or the item would hold a
        // pointer to a deleted menu.
        Bar().RemoveMenu(mMenu);
        mMore->SetSubmenu(nullptr);
        delete mSub;
        delete mMenu;
        // The tracer is static and so outlives a test. Clearing it keeps a test that stopped in
        // the middle of a capture from affecting the next one.
        LMenuBar::SetItemTracer(nullptr);
        ProcessEvents();
    }

    static LMenuBar& Bar() { return *gMainLoop->MenuBar(); }
    CRecord* Table() { return gApp->mKeys.Table(); }
    // The key as the framework spells it, such as "sK", whether it comes from the resource or from
    // the user's table; Shown gives the platform's spelling from the native menu.
    std::string Key(LMenuItem* item) { return Text(item->KeySpec()); }
    std::string Shown(LMenuItem* item)
    {
        // Looks the item up in the native menu by its index in the framework's menu, so the two
        // must list their items in the same order.
        LMenu* menu = item->Menu();
        return LookAtItem(*menu->Native(), u32(menu->IndexOfItem(item))).mText;
    }

    LMenu* mMenu = nullptr;  // owned
    LMenu* mSub = nullptr;   // owned
    LMenuItem* mOne = nullptr;
    LMenuItem* mTwo = nullptr;
    LMenuItem* mAlpha = nullptr;
    LMenuItem* mBeta = nullptr;
    LMenuItem* mRes = nullptr;
    LMenuItem* mMore = nullptr;
    LMenuItem* mDeep = nullptr;
};

TEST_F(CMenuKeyRegTest, TheCodeNamesResourcesThatShip)
{
    // The check returns a text, and an empty one means success; comparing texts makes a failure
    // print what was returned.
    EXPECT_EQ(CheckResourcesExist({{"CST#", "CMENUKEYDLG"},
                                   {"CST#", "CMENUKEYREG"},
                                   {"TLYO", "CMENUKEYDLG"}}),
              "");
}

TEST_F(CMenuKeyRegTest, CleaningKeepsTheNewestRowOfAnItemAndEmptyKeysOnlyBetweenSiblings)
{
    struct Case {
        const char* mWhat;
        std::vector<Row> mRows;
        std::vector<Row> mCleaned;
    };
    // In the case of the newest row, cOne has K and later an empty key. The K row goes as the
    // older one, then the empty row goes for lack of a sibling, as the cTwo row does, and nothing
    // is left. With emptiness judged first, the outdated K could have survived.
    const Case cases[] = {
        {"a row without a command goes", {{nullptr, "One", "K"}, {"cOne", "One", "K"}},
         {{"cOne", "One", "K"}}},
        {"an older row of the same item goes", {{"cOne", "One", "K"}, {"cOne", "One", "L"}},
         {{"cOne", "One", "L"}}},
        {"a row without a key and without sibling goes", {{"cOne", "One", nullptr}}, {}},
        {"an empty key stays where it tells a sibling apart",
         {{"cDoc", "Alpha", "A"}, {"cDoc", "Beta", nullptr}},
         {{"cDoc", "Alpha", "A"}, {"cDoc", "Beta", nullptr}}},
        {"a row without text is a sibling", {{"cDoc", nullptr, "A"}, {"cDoc", "Beta", nullptr}},
         {{"cDoc", nullptr, "A"}, {"cDoc", "Beta", nullptr}}},
        {"the newest row decides, then its emptiness",
         {{"cTwo", "Two", nullptr}, {"cOne", "One", "K"}, {"cOne", "One", nullptr}}, {}},
        {"rows of other commands are no siblings",
         {{"cTwo", "Two", "T"}, {"cOne", "One", nullptr}}, {{"cTwo", "Two", "T"}}},
    };
    std::vector<std::string> keep;
    for (const Case& c : cases) {
        FillTable(Table(), c.mRows);
        // Cleaning is called by itself, without Apply, so the result is owed to the cleaning rules
        // and not to items competing for a key.
        gApp->mKeys.CleanTable();
        EXPECT_EQ(ReadTable(Table(), keep), c.mCleaned) << c.mWhat;
    }
}

TEST_F(CMenuKeyRegTest, ApplyingGivesEachItemItsRowsKeyAndTheLaterRowWins)
{
    struct Case {
        const char* mWhat;
        std::vector<Row> mRows;
        // Keys of One, Two, Alpha, Beta, Res afterwards.
        std::vector<std::string> mKeys;
        // Apply may also write to the table: when One and Two both ask for K, the row of cOne
        // stays but loses its key. That is why the rows are compared as well as the items.
        std::vector<Row> mTableAfter;
    };
    // With rows Alpha/A and Gamma/G, Alpha matches its text and gets A, while Beta has no row of
    // its own and falls back to the last cDoc row, G. With Gamma/G alone, Alpha and Beta both fall
    // back to it, neither exactly, so neither gets G and the row keeps its key. With Beta/B alone,
    // Beta matches exactly and Alpha goes without.
    const Case cases[] = {
        {"each item its key", {{"cOne", "One", "K"}, {"cTwo", "Two", "sK"}},
         {"K", "sK", "", "", "R"}, {{"cOne", "One", "K"}, {"cTwo", "Two", "sK"}}},
        {"the later row wins and the loser's row is emptied",
         {{"cOne", "One", "K"}, {"cTwo", "Two", "K"}}, {"", "K", "", "", "R"},
         {{"cOne", "One", nullptr}, {"cTwo", "Two", "K"}}},
        {"the later row wins also when its item comes first",
         {{"cTwo", "Two", "K"}, {"cOne", "One", "K"}}, {"K", "", "", "", "R"},
         {{"cTwo", "Two", nullptr}, {"cOne", "One", "K"}}},
        {"an exact text beats the last row of the command",
         {{"cDoc", "Alpha", "A"}, {"cDoc", "Gamma", "G"}}, {"", "", "A", "G", "R"},
         {{"cDoc", "Alpha", "A"}, {"cDoc", "Gamma", "G"}}},
        {"two items on one row that matches neither exactly both lose",
         {{"cDoc", "Gamma", "G"}}, {"", "", "", "", "R"}, {{"cDoc", "Gamma", "G"}}},
        {"the exact item keeps a shared row's key",
         {{"cDoc", "Beta", "B"}}, {"", "", "", "B", "R"}, {{"cDoc", "Beta", "B"}}},
        {"a resource key is never replaced", {{"cRes", "Res", "Z"}}, {"", "", "", "", "R"},
         {{"cRes", "Res", "Z"}}},
    };
    std::vector<std::string> keep;
    // The order must be that of mKeys in the cases, since both are walked with one index.
    LMenuItem* items[] = {mOne, mTwo, mAlpha, mBeta, mRes};
    for (const Case& c : cases) {
        FillTable(Table(), c.mRows);
        // The items are not reset between cases, so Apply must also take away what the case before
        // gave: One has K after the first case and must have no key after the second.
        gApp->mKeys.Apply(&Bar());
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(Key(items[i]), c.mKeys[i]) << c.mWhat << ": " << Text(items[i]->Text());
        EXPECT_EQ(ReadTable(Table(), keep), c.mTableAfter) << c.mWhat;
    }
    // The native menus show the keys after a tab, and an empty row takes a user key away.
    FillTable(Table(), {{"cOne", "One", "K"}});
    gApp->mKeys.Apply(&Bar());
    EXPECT_EQ(Shown(mOne), "One\tCtrl+K");
    // HasKey stays false although KeySpec now gives the user's key: it answers for the key from
    // the resource alone.
    EXPECT_FALSE(mOne->HasKey()) << "still no resource key";
    FillTable(Table(), {{"cOne", "One", nullptr}});
    gApp->mKeys.Apply(&Bar());
    EXPECT_EQ(Shown(mOne), "One");
    EXPECT_EQ(Key(mRes), "R");
}

TEST_F(CMenuKeyRegTest, TheTableRoundTripsThroughThePreferenceStore)
{
    // Declared before everything else, so it stays in force for both the save and the later load
    // and is undone last.
    ScopedConfigHome home;
    const std::vector<Row> rows = {{"cDoc", "Alpha", "A"}, {"cDoc", "Beta", nullptr},
                                   {"cOne", "One", "coK"}};
    FillTable(Table(), rows);
    {
        // This record and its binding end with the inner block. The rows checked further down can
        // then come only from the preference store, not from a record still in memory.
        CRecordRoot prefs(NewPrefRecord());
        LPrefsRecordBinding binding;
        LoadPrefsRecord(binding, &prefs, LStr(), nullptr);
        // Save only copies the table into the preference record; SavePrefsRecord is the step that
        // writes to the store, through the binding the load has tied to that record.
        gApp->mKeys.Save(prefs.Root(), kPrefMenuKeys);
        ASSERT_TRUE(SavePrefsRecord(binding));
    }
    // Emptied and applied so that the keys found after the load cannot be left over from before.
    FillTable(Table(), {});
    gApp->mKeys.Apply(&Bar());
    EXPECT_EQ(Key(mOne), "");

    CRecordRoot prefs(NewPrefRecord());
    LPrefsRecordBinding binding;
    LoadPrefsRecord(binding, &prefs, LStr(), nullptr);
    // A second registrar with a table of its own: the rows it ends up with must have come through
    // Load.
    CMenuKeyReg fresh(gApp);
    fresh.Load(prefs.Root(), kPrefMenuKeys);
    std::vector<std::string> keep;
    EXPECT_EQ(ReadTable(fresh.Table(), keep), rows);
    EXPECT_EQ(Key(mOne), "coK") << "loading applied the keys";
    EXPECT_EQ(Key(mAlpha), "A");
    EXPECT_EQ(Key(mBeta), "");
    // A plain "K" shows as Ctrl+K, so Ctrl is implied in every spec used here; the letters c and o
    // before the K add Meta and Alt.
    EXPECT_EQ(Shown(mOne), "One\tMeta+Ctrl+Alt+K");

    // A table whose rows have no command loads as an empty one; a record of another kind is
    // ignored.
    FillTable(GetSubRecord(prefs.Root(), kPrefMenuKeys), {{nullptr, "One", "K"}});
    // The record was changed in memory only. Its one row has no command and is dropped, and the
    // empty result still replaces the three rows loaded before.
    fresh.Load(prefs.Root(), kPrefMenuKeys);
    EXPECT_TRUE(ReadTable(fresh.Table(), keep).empty());
    // Gives the table a row that has to survive the load of the wrong kind of record; an empty
    // table could not show the difference.
    FillTable(fresh.Table(), {{"cOne", "One", "K"}});
    fresh.Load(prefs.Root(), kPrefMisc);
    EXPECT_EQ(ReadTable(fresh.Table(), keep), (std::vector<Row>{{"cOne", "One", "K"}}));
    // The shared registrar's table is still empty, so applying it leaves no user key on the shared
    // bar.
    gApp->mKeys.Apply(&Bar());
}

TEST_F(CMenuKeyRegTest, KeysReachTheOwnMenusOfAWindowThatIsNotActive)
{
    KeyWindow window({100, 400, 400, 600});
    auto* set = new LMenuSet(gApplication, "APPW");
    window.Window()->SetOwned(set);
    // The window has never been shown and its set is not in the bar. Were it installed, the test
    // would only repeat the ordinary path through the application's bar.
    ASSERT_FALSE(set->IsInstalled());
    LMenu* setMenu = set->SetMenuAt(1);
    ASSERT_NE(setMenu, nullptr);
    LMenuItem* programmer = setMenu->FindItemByCommand("cProgmr");
    if (!programmer)
        programmer = setMenu->ItemAt(1);
    // Whichever of the two lookups found the item, it must carry cProgmr, or the row below would
    // be meant for another item.
    ASSERT_TRUE(programmer && programmer->HasCommand("cProgmr"));

    CRecordRoot prefs(NewPrefRecord());
    // The temporary string behind c_str() lives until the end of this call, and FillTable has made
    // an LStr of it by then.
    FillTable(GetSubRecord(prefs.Root(), kPrefMenuKeys),
              {{"cProgmr", Text(programmer->Text()).c_str(), "sP"}});
    // Load alone has to bring the key to the set; no apply call stands between it and the checks.
    gApp->mKeys.Load(prefs.Root(), kPrefMenuKeys);
    EXPECT_EQ(Key(programmer), "sP");
    EXPECT_EQ(Shown(programmer), Text(programmer->Text()) + "\tCtrl+Shift+P");
    FillTable(Table(), {});
    // The set is not part of the application's bar, so the emptied table is applied everywhere
    // rather than to that bar, and the key must go again.
    gApp->mKeys.ApplyEverywhere();
    EXPECT_EQ(Key(programmer), "");
}

// ---- The capture with real events --------------------------------------------------------

class CMenuKeyCaptureTest : public CMenuKeyRegTest {
protected:
    void SetUp() override
    {
        CMenuKeyRegTest::SetUp();
        // The front window is shown last and the wait is for it to become the key window, since
        // OpenTestMenu clicks in its bar.
        mBack.Show();
        mFront.Show();
        ASSERT_TRUE(ProcessUntil([&] { return mFront.Window()->Native()->IsKey(); }));
        ProcessFor(150);
    }
    void TearDown() override
    {
        // Popups are closed while the menus they display still exist; the base class deletes those
        // menus.
        CloseMenus();
        CMenuKeyRegTest::TearDown();
    }

    // Chooses "LStdCmd_MenuKey" from the application menu as a click on it does.
    void StartCapture()
    {
        // The refresh lets the application enable the command, as opening the menu would. Without
        // it the item could be disabled, and triggering a disabled item does nothing.
        Bar().Refresh(gMainLoop->MenuTarget());
        LMenuItem* item = Bar().FindItemByCommand(LStdCmd_MenuKey);
        ASSERT_NE(item, nullptr);
        TriggerItem(item->Menu()->NativeItemOf(item));
        // Arming is the first of two states: the capture itself begins when a menu opens. A failed
        // ASSERT in this helper leaves only the helper, not the test that called it.
        ASSERT_TRUE(gApp->mKeys.IsArmed());
    }
    // Opens the test menu from the front window's bar, as a click on its title does.
    void OpenTestMenu()
    {
        QMenuBar* bar = mFront.Bar();
        // The fixture added its menu last, so it is the last title of the bar; the text is checked
        // before the click.
        QAction* title = bar->actions().last();
        ASSERT_EQ(title->text().toStdString(), "Test");
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
        ASSERT_TRUE(ProcessUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    }
    void CloseMenus()
    {
        // An open submenu and its parent are separate popups, so closing goes on until none is
        // active.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        ProcessEvents();
    }
    // Answers every capture dialog that runs with the next list of keys (the last one OK or
    // Escape), one list per run; counts the runs.
    void AnswerDialogs(std::vector<std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>> runs)
    {
        // Call this before triggering the item: the dialog is modal and TriggerItem does not
        // return until it has ended, so the answers must come from timers that fire in the
        // dialog's own event loop. An empty list means that each modal window gets Escape.
        mRuns = std::move(runs);
        mDialogRuns = 0;
        mTitles.clear();
        Poll();
    }
    // Looks for a visible modal window after 20 ms and then schedules itself again until
    // mStopPolling is set, so a whole series of dialogs is answered without the test taking part.
    void Poll()
    {
        QTimer::singleShot(20, &mTimers, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // An answer follows 150 ms after its window is found, and several polls pass
            // meanwhile. mAnswered keeps them from counting and answering the same window again.
            if (modal && modal->isVisible() && mAnswered != modal) {
                mAnswered = modal;
                mTitles.push_back(modal->windowTitle().toStdString());
                // The run number counts message boxes as well as capture dialogs, so a list in
                // mRuns belongs to the modal window of that position, whatever its kind.
                const size_t run = size_t(mDialogRuns++);
                QTimer::singleShot(150, &mTimers, [this, modal, run] {
                    if (run == 0)
                        SaveArtifact(PlatformImageAccess::Make(
                                         modal->screen()->grabWindow(modal->winId()).toImage()),
                                     "menu-key-dialog");
                    if (run < mRuns.size()) {
                        for (const auto& [key, modifiers] : mRuns[run])
                            QTest::keyClick(modal->windowHandle(), key, modifiers);
                        ProcessFor(100);
                        if (run == 0)
                            SaveArtifact(PlatformImageAccess::Make(
                                             modal->screen()->grabWindow(modal->winId()).toImage()),
                                         "menu-key-dialog-captured");
                        QTest::keyClick(modal->windowHandle(), Qt::Key_Return);
                    } else {
                        // A modal window beyond the listed runs is dismissed, so an unexpected
                        // dialog does not block the test for good.
                        QTest::keyClick(modal->windowHandle(), Qt::Key_Escape);
                    }
                    // Released after the answer, so the next dialog is answered even if it is
                    // created at the same address.
                    mAnswered = nullptr;
                });
            }
            if (!mStopPolling)
                Poll();
        });
    }

    KeyWindow mBack{{100, 100, 400, 300}};
    KeyWindow mFront{{450, 100, 750, 300}};
    std::vector<std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>> mRuns;
    int mDialogRuns = 0;
    std::vector<std::string> mTitles;  // of the modal windows answered, in order
    QWidget* mAnswered = nullptr;
    bool mStopPolling = false;
    // Declared last and therefore destroyed first, before the members that the callbacks use.
    QObject mTimers;  // its pending answers go with the fixture
};

TEST_F(CMenuKeyCaptureTest, AChosenItemGetsTheKeyPressedAndEveryWindowShowsAndChoosesIt)
{
    StartCapture();
    OpenTestMenu();
    // Opening the menu moved the registrar from armed to capturing. No test command is served at
    // this point, so the enabled items below are the capture's doing.
    EXPECT_TRUE(gApp->mKeys.IsCapturing());
    EXPECT_TRUE(mDeep->IsEnabled()) << "every item is enabled while capturing";
    EXPECT_TRUE(mOne->IsEnabled());

    // Opening the submenu is the same opening: the capture goes on.
    QMenu* menu = PlatformMenuWidget(*mMenu->Native());
    QAction* more = menu->actions().at(mMenu->IndexOfItem(mMore));
    QTest::mouseMove(menu, menu->actionGeometry(more).center());
    ASSERT_TRUE(ProcessUntil([&] { return PlatformMenuWidget(*mSub->Native())->isVisible(); }));
    EXPECT_TRUE(gApp->mKeys.IsCapturing());

    AnswerDialogs({{{Qt::Key_K, Qt::ControlModifier}}});
    // Returns only after the dialog has been answered by the timers, so the results can be checked
    // directly afterwards.
    TriggerItem(mSub->NativeItemOf(mDeep));
    mStopPolling = true;
    EXPECT_EQ(mDialogRuns, 1);
    EXPECT_TRUE(gApp->mChosen.empty()) << "the chosen item was not carried out";
    EXPECT_FALSE(gApp->mKeys.IsArmed());
    EXPECT_EQ(LMenuBar::ItemTracer(), nullptr);
    std::vector<std::string> keep;
    // The table was empty, so the row is new. Ctrl+K is stored as plain "K", since Ctrl is
    // implied.
    EXPECT_EQ(ReadTable(Table(), keep), (std::vector<Row>{{"cDeep", "Deep", "K"}}));
    EXPECT_EQ(Key(mDeep), "K");
    EXPECT_EQ(Shown(mDeep), "Deep\tCtrl+K");
    // An open popup would receive the key presses meant for the windows below.
    CloseMenus();

    // The one native menu shows in both windows' bars; the key chooses the item from either.
    EXPECT_EQ(mBack.Bar()->actions().last()->menu(), mFront.Bar()->actions().last()->menu());
    // The capture is over, so only served commands are enabled again; the shortcut needs Deep
    // enabled, and More is the item that holds its submenu.
    gApp->mEnable = {"cDeep", "cMore"};
    for (KeyWindow* window : {&mFront, &mBack}) {
        // Cleared for each window, so that one entry proves one choice from that window.
        gApp->mChosen.clear();
        window->Show();
        ASSERT_TRUE(ProcessUntil([&] { return window->Window()->Native()->IsKey(); }));
        QTest::keyClick(window->Widget()->windowHandle(), Qt::Key_K, Qt::ControlModifier);
        ProcessEvents();
        EXPECT_EQ(gApp->mChosen, (std::vector<std::string>{"Deep"}));
    }
}

TEST_F(CMenuKeyCaptureTest, AKeyOfAResourceItemIsRefusedAndTheDialogAsksAgain)
{
    // One has a key already, so the refusal of Two's key can be seen to leave the other row alone.
    FillTable(Table(), {{"cOne", "One", "K"}});
    gApp->mKeys.Apply(&Bar());
    StartCapture();
    OpenTestMenu();
    // Ctrl+S belongs to Save: the message says so, and the dialog asks again (Escape then).
    AnswerDialogs({{{Qt::Key_S, Qt::ControlModifier}}});
    TriggerItem(mMenu->NativeItemOf(mTwo));
    mStopPolling = true;
    // The single listed run gives Ctrl+S and Return to the first dialog. The message box is run 1
    // and the dialog asking again is run 2, and both get Escape, which makes three titles.
    ASSERT_EQ(mTitles.size(), 3u);
    EXPECT_EQ(mTitles[0], "Menu Key");
    EXPECT_NE(mTitles[1], "Menu Key") << "the message box";
    EXPECT_EQ(mTitles[2], "Menu Key") << "refused, the dialog ran again";
    std::vector<std::string> keep;
    EXPECT_EQ(ReadTable(Table(), keep), (std::vector<Row>{{"cOne", "One", "K"}}));
    EXPECT_EQ(Key(mTwo), "");
    EXPECT_TRUE(gApp->mChosen.empty());
}

TEST_F(CMenuKeyCaptureTest, OkWithoutAKeyTakesTheUsersKeyAway)
{
    FillTable(Table(), {{"cOne", "One", "K"}});
    gApp->mKeys.Apply(&Bar());
    StartCapture();
    OpenTestMenu();
    // One run with no keys, so the dialog gets Return alone. An empty outer list would mean no
    // runs and send Escape, which cancels instead.
    AnswerDialogs({{}});
    TriggerItem(mMenu->NativeItemOf(mOne));
    mStopPolling = true;
    EXPECT_EQ(mDialogRuns, 1);
    std::vector<std::string> keep;
    EXPECT_TRUE(ReadTable(Table(), keep).empty()) << "no key and no sibling: the row went";
    EXPECT_EQ(Key(mOne), "");
}

TEST_F(CMenuKeyCaptureTest, AnItemWithAResourceKeyGetsAMessageAndNoCapture)
{
    StartCapture();
    OpenTestMenu();
    AnswerDialogs({});
    TriggerItem(mMenu->NativeItemOf(mRes));
    // Long enough for a 20 ms poll and the 150 ms before its answer, with time left for a wrongly
    // opened second dialog to be found and recorded.
    ProcessFor(300);
    mStopPolling = true;
    ASSERT_EQ(mTitles.size(), 1u) << "a message and no capture dialog";
    EXPECT_NE(mTitles[0], "Menu Key");
    EXPECT_EQ(Key(mRes), "R");
    EXPECT_TRUE(gApp->mChosen.empty());
}

TEST_F(CMenuKeyCaptureTest, OpeningAMenuAgainWithoutAChoiceEndsTheCapture)
{
    StartCapture();
    OpenTestMenu();
    // Shows that the capture had really begun, so the disabled state after the second opening is a
    // change.
    EXPECT_TRUE(mOne->IsEnabled());
    CloseMenus();
    ProcessFor(50);
    // The first opening ended without a choice; it is this second one that must disarm the
    // registrar and remove the tracer.
    OpenTestMenu();
    EXPECT_FALSE(gApp->mKeys.IsArmed());
    EXPECT_FALSE(gApp->mKeys.IsCapturing());
    EXPECT_EQ(LMenuBar::ItemTracer(), nullptr);
    EXPECT_FALSE(mOne->IsEnabled()) << "the normal enabling: nobody serves cOne";
    TriggerItem(mMenu->NativeItemOf(mTwo));
    EXPECT_TRUE(gApp->mChosen.empty()) << "a disabled item does nothing";
}

}  // namespace

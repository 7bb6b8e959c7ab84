// The open and save dialogs on Qt's offscreen platform, driven with real Qt events while they
// run: the type list made from the file type table and what choosing a type does, the files
// shown, the suffix added on save, the start folder of a path whose folder is gone, cancel, an
// accessory pane under the chooser, and the Edit menu lent to the name field while a save runs.

#include "foundation/LFileTypeTable.h"
#include "foundation/LRefArray.h"
#include "foundation/VolumeUrl.h"
#include "framework/LFileDialog.h"
#include "framework/LMenuBar.h"
#include "framework/LPainters.h"
#include "framework/LPane.h"
#include "framework/LThemeColor.h"
#include "platform/PlatformEmbeddedView.h"
#include "tests/foundation/ScratchDir.h"
#include "tests/framework/AppResourceFile.h"
#include "tests/support/FileDialogDriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

namespace {

using testsupport::ProcessUntil;

// A scratch folder with names relative to it.
class TempTree {
public:
    // The scratch helper is asked for a file path only to learn its folder; "x" itself is not
    // created here.
    TempTree() : mRoot(std::filesystem::path(mScratch.File("x")).parent_path()) {}

    // The temporary stream closes at the end of the statement, so the file is complete on return.
    // Its folder must exist already, since a stream that cannot open reports nothing here.
    void File(const std::string& name) const { std::ofstream(mRoot / name) << "x"; }
    void Folder(const std::string& name) const { std::filesystem::create_directories(mRoot / name); }
    std::string Path(const std::string& name) const { return (mRoot / name).string(); }
    // An empty name is handled apart because joining an empty path would add a trailing slash, and
    // the result would no longer equal the folder's own URL.
    LStr Url(const std::string& name = "") const
    {
        return PosixPathToVolumeUrl(name.empty() ? mRoot.c_str() : Path(name).c_str());
    }

    // Must stay declared before mRoot, whose initializer uses it.
    ScratchDir mScratch;
    std::filesystem::path mRoot;
};

// A file type table from (extension, name) pairs.
class Types {
public:
    // Each pair becomes one string of four lines, such as "TVXS\nTXSt\ntxs\nSet"; the first two
    // lines are the same for every entry. Inserting at Count() appends, so the table keeps the
    // order of the list, which the tests on the first or default type depend on.
    Types(std::initializer_list<std::pair<const char*, const char*>> types)
    {
        for (const auto& [extension, name] : types) {
            const std::string text = std::string("TVXS\nTXSt\n") + extension + "\n" + name;
            mStrings.InsertAt(mStrings.Count(), LStr(text.c_str()));
        }
        mTable = new LFileTypeTable(mStrings);
    }
    // The table goes before the strings it was built from, as members are destroyed after this
    // body.
    ~Types() { delete mTable; }
    const LFileTypeTable* Table() const { return mTable; }

private:
    LRefArray mStrings;
    LFileTypeTable* mTable;
};

// The steps get the live widget while Run() is still in progress, so they must end the dialog
// themselves, by rejecting it or by typing a file name. Whatever they want to compare after the
// run they copy into variables of the test.
template <class Dialog>
bool RunDriven(Dialog& dialog, const std::function<void(QFileDialog*)>& steps)
{
    return testsupport::RunFileDialogDriven([&] { return dialog.Run(); }, steps);
}

// Finds the field by the object name Qt gives it in its own widget dialog; null if there is no
// such child.
QLineEdit* NameField(QFileDialog* widget)
{
    return widget->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// The names the file list shows in the folder the dialog is in, once they are loaded.
std::set<std::string> ShownNames(QFileDialog* widget, size_t expected)
{
    auto* list = widget->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    std::set<std::string> names;
    if (!list)
        return names;
    // Qt's file system model loads a folder in the background, so events have to run until enough
    // rows have arrived.
    ProcessUntil(
        [&] { return size_t(list->model()->rowCount(list->rootIndex())) >= expected; }, 3000);
    // Reaching the expected count does not show that loading is over. The extra time lets surplus
    // rows appear, so that a file the filter should have hidden makes the comparison fail.
    testsupport::ProcessFor(50);
    const int rows = list->model()->rowCount(list->rootIndex());
    // Rows are counted and read under the root index, the folder on show. Collecting them in a set
    // makes the sort order irrelevant.
    for (int row = 0; row < rows; ++row)
        names.insert(list->model()->index(row, 0, list->rootIndex()).data().toString().toStdString());
    return names;
}

void SaveShot(QWidget* widget, const char* name)
{
    // Pictures are optional: without the variable nothing is written and the test goes on.
    const char* dir = std::getenv("TAVRIX_ARTIFACT_DIR");
    if (!dir)
        return;
    QDir().mkpath(QString::fromUtf8(dir));
    widget->grab().save(QString::fromUtf8(dir) + "/" + name);
}

TEST(LFileDialogTest, TheTypeListFollowsTheTableAndShowsOnlyTheChosenTypesFilesInAnyCase)
{
    TempTree tree;
    tree.File("a.txs");
    tree.File("b.TXS");
    tree.File("c.txt");
    tree.Folder("sub");
    Types types{{"txs", "Set"}, {"*", "All files"}};
    LOpenFileDialog dialog;
    dialog.SetFileTypes(types.Table());
    // The file exists, so its folder becomes the start folder and its extension picks the "txs"
    // entry over "*".
    dialog.SetInitialPath(tree.Url("a.txs"), true);
    EXPECT_STREQ(dialog.StartFolder().CStr(), tree.Url().CStr());
    EXPECT_STREQ(dialog.ChosenType().mExtension.CStr(), "txs");

    std::set<std::string> setFiles;
    std::set<std::string> allFiles;
    const bool ok = RunDriven(dialog, [&](QFileDialog* widget) {
        auto* combo = widget->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(0), QStringLiteral("Set"));
        EXPECT_EQ(combo->currentIndex(), 0);
        // Three rows: the two set files, whatever the case of their suffix, and the folder, which
        // the type does not filter out. Only c.txt is missing.
        setFiles = ShownNames(widget, 3);
        SaveShot(widget, "LFileDialogTest-open.png");
        // The other type, chosen with the keyboard as a user would.
        combo->setFocus();
        // The key moves the selection from entry 0 to entry 1, and the list then has to refill
        // with all four names.
        QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_EQ(combo->currentIndex(), 1);
        allFiles = ShownNames(widget, 4);
        widget->reject();
    });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(dialog.IsOK());
    EXPECT_STREQ(dialog.GetPath().CStr(), "");
    EXPECT_EQ(setFiles, (std::set<std::string>{"a.txs", "b.TXS", "sub"}));
    EXPECT_EQ(allFiles, (std::set<std::string>{"a.txs", "b.TXS", "c.txt", "sub"}));
    // Choosing the type in the list applied it.
    EXPECT_STREQ(dialog.ChosenType().mExtension.CStr(), "*");
}

TEST(LFileDialogTest, AnOpenReturnsTheChosenFileAsAVolumeUrl)
{
    TempTree tree;
    tree.File("My Set.txs");
    Types types{{"txs", "Set"}};
    LOpenFileDialog dialog;
    dialog.SetFileTypes(types.Table());
    // There is no none.txs, so no initial file is offered, but its folder is still used; that is
    // why the bare name typed below is found in the tree.
    dialog.SetInitialPath(tree.Url("none.txs"), true);
    EXPECT_STREQ(dialog.InitialFile().CStr(), "");
    const bool ok = RunDriven(dialog, [&](QFileDialog* widget) { testsupport::TypeFileName(widget, "My Set.txs"); });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(dialog.IsOK());
    EXPECT_STREQ(dialog.GetPath().CStr(), tree.Url("My Set.txs").CStr());
}

TEST(LFileDialogTest, AFirstTypeForAnyFileAcceptsEveryFileAndIsChosen)
{
    TempTree tree;
    tree.File("a.txs");
    tree.File("c.txt");
    // "*" stands first on purpose: with it chosen, c.txt must show beside a.txs, and "plain" must
    // come back unchanged although a later entry has a suffix.
    Types types{{"*", "All files"}, {"txs", "Set"}};
    LSaveFileDialog dialog;
    dialog.SetFileTypes(types.Table());
    dialog.SetInitialPath(tree.Url("new"));
    std::set<std::string> shown;
    const bool ok = RunDriven(dialog, [&](QFileDialog* widget) {
        shown = ShownNames(widget, 2);
        testsupport::TypeFileName(widget, "plain");
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(shown, (std::set<std::string>{"a.txs", "c.txt"}));
    EXPECT_STREQ(dialog.ChosenType().mExtension.CStr(), "*");
    // No suffix for a type that takes any file.
    EXPECT_STREQ(dialog.GetPath().CStr(), tree.Url("plain").CStr());
}

TEST(LFileDialogTest, SavingAddsTheTypesSuffixToANameWithoutOne)
{
    // "song" gains ".txs", while "Song.TXS" stays as typed: the suffix is recognised in any case
    // and is neither doubled nor rewritten.
    struct Case {
        const char* mTyped;
        const char* mSaved;
    };
    // What a user types, and the file the dialog names.
    const Case cases[] = {
        {"song", "song.txs"},
        {"song.txs", "song.txs"},
        {"Song.TXS", "Song.TXS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mTyped);
        // A new tree for each case, so no name meets a file left by an earlier one.
        TempTree tree;
        Types types{{"txs", "Set"}};
        LSaveFileDialog dialog;
        dialog.SetFileTypes(types.Table());
        dialog.SetInitialPath(tree.Url("untitled.txs"));
        const bool ok = RunDriven(dialog, [&](QFileDialog* widget) { testsupport::TypeFileName(widget, c.mTyped); });
        EXPECT_TRUE(ok);
        EXPECT_STREQ(dialog.GetPath().CStr(), tree.Url(c.mSaved).CStr());
    }
}

TEST(LFileDialogTest, ASaveInAFolderThatIsGoneStartsInTheNearestOneAndProposesTheName)
{
    TempTree tree;
    tree.Folder("kept");
    Types types{{"txs", "Set"}};
    LSaveFileDialog dialog;
    dialog.SetFileTypes(types.Table());
    // Only "kept" exists. The start folder climbs past "deeper" and "gone" to reach it, while the
    // last part of the path survives as the proposed name.
    dialog.SetInitialPath(tree.Url("kept/gone/deeper/Live Set.txs"));
    EXPECT_STREQ(dialog.StartFolder().CStr(), tree.Url("kept").CStr());
    EXPECT_STREQ(dialog.ProposedName().CStr(), "Live Set.txs");
    std::string folder;
    std::string proposed;
    const bool ok = RunDriven(dialog, [&](QFileDialog* widget) {
        // Both sides are made canonical, because the temporary folder may be reached through a
        // symbolic link and the spellings could then differ.
        folder = QDir(widget->directory()).canonicalPath().toStdString();
        proposed = NameField(widget)->text().toStdString();
        SaveShot(widget, "LFileDialogTest-save.png");
        widget->reject();
    });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(dialog.IsOK());
    EXPECT_EQ(folder, std::filesystem::canonical(tree.Path("kept")).string());
    EXPECT_EQ(proposed, "Live Set.txs");
}

TEST(LFileDialogTest, AnEmptyAccessoryStaysOutAndAFilledOneStacksItsPanes)
{
    // A pane filled with one colour, so that the picture shows where it went.
    class ColourPane : public LPane {
    public:
        // The container is passed both as the next handler and as the containing pane.
        ColourPane(LPane* container, u8 green) : LPane(container, container), mGreen(green) {}
        void Draw(LPort& port) override
        {
            LRectFill fill;
            fill.mRect = mRect; // a child draws in its frame's coordinates
            SetRGBColor(fill.mColor, 0x30, mGreen, 0x50, 0);
            fill.Paint(port);
        }
        u8 mGreen;
    };
    struct Hook {
        int mPanes = 0;
        // Static, so that it can be passed as a plain function pointer; the Hook comes back
        // through the context pointer.
        static void Add(void* context, LFileDialogAccessory* accessory)
        {
            auto* hook = static_cast<Hook*>(context);
            for (int i = 0; i < hook->mPanes; ++i) {
                auto* pane = new ColourPane(accessory, u8(0x60 + 0x60 * i));
                // Both panes ask for the same corner, (5, 5), at sizes 100 by 30 and 120 by 30.
                // They would overlap if the accessory left them there, so the positions checked
                // below can only come from its stacking.
                pane->SetRect(CLRect{5, 5, 5 + 100 + 20 * i, 5 + 30});
            }
        }
    };
    for (int panes : {0, 2}) {
        SCOPED_TRACE(panes);
        Hook hook{panes};
        LOpenFileDialog dialog;
        dialog.SetAccessoryHook(&hook, &Hook::Add);
        bool inWindow = false;
        RunDriven(dialog, [&](QFileDialog* widget) {
            // Read during the run, while the chooser's window is up. A missing view counts as not
            // being in a window, the expected result for the empty accessory.
            inWindow = dialog.Accessory()->View() && dialog.Accessory()->View()->IsInWindow();
            if (panes) {
                testsupport::ProcessFor(100);
                SaveShot(widget, "LFileDialogTest-accessory.png");
            }
            widget->reject();
        });
        ASSERT_NE(dialog.Accessory(), nullptr);
        EXPECT_EQ(inWindow, panes > 0);
        const CLRect rect = dialog.Accessory()->Rect();
        // The width is that of the widest pane, 120, and the height is the sum, 2 * 30 = 60.
        // Without panes both are 0.
        EXPECT_EQ(rect.Width(), panes ? 120 : 0);
        EXPECT_EQ(rect.Height(), panes * 30);
        if (panes) {
            // The second pane sits directly under the first, from y = 30 to 60, and its left edge
            // has moved from 5 to 0.
            const LPane* second = SSListOf<LPane>::Next(dialog.Accessory()->Children().Front());
            EXPECT_EQ(second->Rect(), (CLRect{0, 30, 120, 60}));
        }
    }
}

} // namespace

namespace {

TEST(LFileDialogTest, WhileASaveRunsTheEditMenuWorksOnItsNameField)
{
    AppResourceFile file;
    ASSERT_TRUE(file.IsOpen());
    LHandler app(nullptr);
    LMenuBar bar(&app, "APP", file.Source());
    PlatformMenu* edit = bar.FindMenu("EDIT")->Native();
    ASSERT_NE(edit, nullptr);
    // Counts the items that currently carry an edit action; it is called during the run and again
    // afterwards, to show that the loan ends with the dialog.
    auto lentItems = [edit] {
        u32 lent = 0;
        for (u32 i = 0; i < edit->Count(); ++i)
            lent += edit->EditActionAt(i) != PlatformEditAction::kNone ? 1 : 0;
        return lent;
    };

    TempTree tree;
    LSaveFileDialog dialog;
    dialog.SetInitialPath(tree.Url("a.txs"));
    u32 duringRun = 0;
    bool nameFieldHasFocus = false;
    RunDriven(dialog, [&](QFileDialog* widget) {
        duringRun = lentItems();
        // Focus arrives through events, so it is waited for rather than read once.
        nameFieldHasFocus = testsupport::ProcessUntil(
            [widget] { return QApplication::focusWidget() == NameField(widget); }, 2000);
        widget->reject();
    });
    // Undo, redo, cut, copy, paste and delete.
    EXPECT_EQ(duringRun, 6u);
    EXPECT_TRUE(nameFieldHasFocus);
    EXPECT_EQ(lentItems(), 0u);
}

} // namespace

namespace {

TEST(LFileDialogTest, TheOpenFormChoosesTheTypeOfTheFilesExtensionInAnyCase)
{
    // None of these files is created: the type follows from the name alone. "a.mid" has no entry
    // of its own and "noextension" has nothing to look up, so both fall to "*".
    struct Case {
        const char* mName;
        const char* mChosen;
    };
    // The table's first entry with the extension in lower case, or the first "*" entry.
    const Case cases[] = {
        {"a.txs", "txs"},
        {"a.TXS", "txs"},
        {"a.mid", "*"},
        {"noextension", "*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        TempTree tree;
        Types types{{"txs", "Set"}, {"*", "All files"}};
        LOpenFileDialog dialog;
        dialog.SetFileTypes(types.Table());
        dialog.SetInitialPath(tree.Url(c.mName), true);
        EXPECT_STREQ(dialog.ChosenType().mExtension.CStr(), c.mChosen);
        // The fallback is a real table entry too, so the kind is the same in all four cases.
        EXPECT_EQ(dialog.ChosenType().mKind, LFileTypeEntry::kFromTable);
    }
}

} // namespace

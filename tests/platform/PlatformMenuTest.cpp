// Native menus on Qt's offscreen platform: texts shown as given with the key text after a tab
// and no shortcut or mnemonic, one menu shared by two bars, items that perform the edit
// actions of the focused text field, and context menus that return the chosen item (also one
// in a submenu) without telling the receiver.

#include "platform/PlatformMenu.h"

#include "platform/PlatformMenuWidgets.h"
#include "tests/platform/NativeMenuProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Drives real Qt menus through the platform classes and reads the outcome from the widgets, from
// the focused text field and from a log of receiver calls. The log keeps the calls in order, so an
// empty log proves that an action stayed inside the menu code. The fixture registers one receiver
// for the duration of a test, and the tests then insert items, give them a state with SetItem and
// trigger them. That order matters, because an item's enabled state is worked out when its state
// is set, not when the field or clipboard changes.
class Receiver : public PlatformMenuReceiver {
public:
    void MenuTrackingBegins(PlatformMenuBar*) override { mLog.push_back("tracking"); }
    void ItemChosen(PlatformMenu*, PlatformMenuItemId item) override
    {
        mLog.push_back("chosen");
        mChosen = item;
    }
    void QuitChosen() override { mLog.push_back("quit"); }
    std::vector<std::string> mLog;
    PlatformMenuItemId mChosen = nullptr;
};

class PlatformMenuTest : public ::testing::Test {
protected:
    // The receiver is registered for all menus at once, not per menu. It must be taken out again
    // in the destructor, whose body runs before mReceiver is destroyed, or a dangling pointer
    // would stay registered.
    PlatformMenuTest() { PlatformMenu::SetReceiver(&mReceiver); }
    ~PlatformMenuTest() override { PlatformMenu::SetReceiver(nullptr); }

    // Sets the whole state of an item that has already been inserted; key text and submenu go back
    // to their defaults.
    static void Show(PlatformMenu& menu, uint32_t index, const char* text, bool enabled = true)
    {
        PlatformMenuItemState state;
        state.mText = text;
        state.mEnabled = enabled;
        menu.SetItem(index, state);
    }

    Receiver mReceiver;
};

TEST_F(PlatformMenuTest, TextsShowAsGivenWithTheKeyTextAfterATabAndNoShortcut)
{
    PlatformMenu menu("Save & Load");
    ASSERT_TRUE(menu.IsValid());
    menu.InsertItem(0, "x");
    PlatformMenuItemState state;
    state.mText = "Save & Close\tnow";
    state.mKeyText = "Ctrl+Shift+S";
    state.mEnabled = true;
    menu.SetItem(0, state);
    QAction* action = PlatformMenuItemAction(menu.ItemAt(0));
    // Qt reads a single & as a mnemonic mark and a tab as the start of the key column. So "Save &
    // Close\tnow" has its & doubled and its tab turned into a space, which leaves the tab before
    // the key text as the only one.
    EXPECT_EQ(action->text().toStdString(), "Save && Close now\tCtrl+Shift+S");
    EXPECT_TRUE(QKeySequence::mnemonic(action->text()).isEmpty());
    // The key text is for show only; a real shortcut would let Qt trigger the item by itself.
    EXPECT_TRUE(action->shortcut().isEmpty());
    EXPECT_TRUE(QKeySequence::mnemonic(PlatformMenuWidget(menu)->title()).isEmpty());
    EXPECT_EQ(MenuTitle(menu), "Save && Load");
}

TEST_F(PlatformMenuTest, OneMenuShowsInTwoBarsAndLeavesBothWhenItGoes)
{
    PlatformMenuBar first;
    PlatformMenuBar second;
    ASSERT_TRUE(first.IsValid());
    EXPECT_FALSE(PlatformMenuBarWidget(first)->isNativeMenuBar());
    // On the heap so that it can be deleted while both bars still show it. The other menu is a
    // local declared after the bars, so it too goes before them.
    PlatformMenu* file = new PlatformMenu("File");
    PlatformMenu edit("Edit");
    PlatformMenu* menus[] = {file, &edit};
    first.SetMenus(menus, 2);
    second.SetMenus(menus, 2);
    EXPECT_EQ(BarTitles(first), (std::vector<std::string>{"File", "Edit"}));
    EXPECT_EQ(BarTitles(second), (std::vector<std::string>{"File", "Edit"}));
    EXPECT_EQ(first.MenuAt(0), file);
    EXPECT_EQ(second.MenuAt(1), &edit);
    // Neither bar is given a new list; the menu's destruction alone has to take it out of both.
    delete file;
    EXPECT_EQ(BarTitles(first), (std::vector<std::string>{"Edit"}));
    EXPECT_EQ(BarTitles(second), (std::vector<std::string>{"Edit"}));
}

TEST_F(PlatformMenuTest, EditItemsWorkOnTheFocusedTextFieldInsteadOfBeingChosen)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(QStringLiteral("hello"));
    auto* locked = new QLineEdit(QStringLiteral("fixed"));
    locked->setReadOnly(true);
    // Adding the fields to the layout makes the window their parent, so they are deleted with it.
    layout->addWidget(field);
    layout->addWidget(locked);
    window.show();
    window.activateWindow();
    field->setFocus();
    ProcessEvents();
    // Focus arrives only once events are processed. The steps below act on whichever widget has
    // it, so the test stops here if that is not the field.
    ASSERT_EQ(QApplication::focusWidget(), field);
    field->selectAll();

    PlatformMenu menu("Edit");
    const char* const texts[] = {"Undo", "Cut", "Copy", "Paste", "Delete"};
    const PlatformEditAction actions[] = {PlatformEditAction::kUndo, PlatformEditAction::kCut,
                                          PlatformEditAction::kCopy, PlatformEditAction::kPaste,
                                          PlatformEditAction::kDelete};
    for (uint32_t i = 0; i < 5; ++i) {
        menu.InsertItem(i, texts[i]);
        menu.SetEditAction(i, actions[i]);
        Show(menu, i, texts[i], false);  // the field decides, not the state
    }
    EXPECT_EQ(menu.EditActionAt(2), PlatformEditAction::kCopy);
    // Text given to the constructor is not an undo step.
    EXPECT_FALSE(LookAtItem(menu, 0).mEnabled);  // nothing to undo yet
    EXPECT_TRUE(LookAtItem(menu, 1).mEnabled);
    EXPECT_TRUE(LookAtItem(menu, 2).mEnabled);

    // Emptied first so that "hello" can only have come from Copy. Copy has to run before Cut,
    // which removes the selection both of them need.
    QGuiApplication::clipboard()->clear();
    TriggerItem(menu.ItemAt(2));  // Copy
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "hello");
    TriggerItem(menu.ItemAt(1));  // Cut
    EXPECT_TRUE(field->text().isEmpty());
    // The cut has made an undo step, but the item learns of it only when its state is set again.
    Show(menu, 0, "Undo");
    EXPECT_TRUE(LookAtItem(menu, 0).mEnabled);
    TriggerItem(menu.ItemAt(0));  // Undo
    EXPECT_EQ(field->text().toStdString(), "hello");
    // Placing the cursor drops any selection, so Paste adds to the end instead of replacing the
    // text.
    field->setCursorPosition(5);
    Show(menu, 3, "Paste", false);  // as when the menu opens: the clipboard holds text now
    EXPECT_TRUE(LookAtItem(menu, 3).mEnabled);
    TriggerItem(menu.ItemAt(3));  // Paste
    EXPECT_EQ(field->text().toStdString(), "hellohello");
    EXPECT_TRUE(mReceiver.mLog.empty());

    // A read-only field takes no paste, cut or delete.
    locked->setFocus();
    ProcessEvents();
    locked->selectAll();
    // The items are now passed as enabled, the opposite of the first loop, and the field still
    // decides.
    for (uint32_t i = 0; i < 5; ++i)
        Show(menu, i, texts[i]);
    EXPECT_FALSE(LookAtItem(menu, 1).mEnabled);
    EXPECT_TRUE(LookAtItem(menu, 2).mEnabled);
    EXPECT_FALSE(LookAtItem(menu, 3).mEnabled);
    EXPECT_FALSE(LookAtItem(menu, 4).mEnabled);

    // Given back, the item is chosen again.
    menu.SetEditAction(2, PlatformEditAction::kNone);
    Show(menu, 2, "Copy");
    TriggerItem(menu.ItemAt(2));
    // The log covers the whole test, so this single entry also shows that the earlier edit actions
    // never reached the receiver.
    EXPECT_EQ(mReceiver.mLog, (std::vector<std::string>{"chosen"}));
    EXPECT_EQ(mReceiver.mChosen, menu.ItemAt(2));
}

TEST_F(PlatformMenuTest, AContextMenuReturnsTheChosenItemAndTellsTheReceiverNothing)
{
    PlatformMenu menu("Context");
    PlatformMenu submenu("More");
    menu.InsertItem(0, "One");
    menu.InsertItem(1, "More");
    submenu.InsertItem(0, "Deep");
    Show(menu, 0, "One");
    PlatformMenuItemState more;
    more.mText = "More";
    more.mEnabled = true;
    more.mSubmenu = &submenu;
    menu.SetItem(1, more);
    Show(submenu, 0, "Deep");

    // The answer must be arranged before Popup, which returns only when the menu has closed. The
    // list is the path to the choice: one item, or the submenu's item followed by the item inside
    // it. An empty list chooses nothing, and Popup then returns null.
    AnswerNextPopup({menu.ItemAt(0)});
    EXPECT_EQ(menu.Popup(20, 20), menu.ItemAt(0));
    AnswerNextPopup({menu.ItemAt(1), submenu.ItemAt(0)});
    EXPECT_EQ(menu.Popup(20, 20), submenu.ItemAt(0));
    AnswerNextPopup({});
    EXPECT_EQ(menu.Popup(20, 20), nullptr);
    EXPECT_TRUE(mReceiver.mLog.empty());
}

}  // namespace

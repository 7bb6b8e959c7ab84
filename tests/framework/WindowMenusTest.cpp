// Menus in windows on Qt's offscreen platform, with the application's shipped menus and real
// Qt events: every ordinary window carries the shared menu bar (a set window its set too, a
// panel none), with key texts after a tab; opening a menu of a window that is not key makes it
// key before the refresh; the quit item asks the application, which may veto; keys with Ctrl,
// Alt or Meta choose their item after the refresh before the focused pane sees them, while
// plain keys and Delete choose one only after the pane let them pass; a right click that a
// pane answers with a context menu delivers the choice to that pane.

#include "framework/AppDelegate.h"
#include "framework/LContextMenu.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuBarHost.h"
#include "framework/LMenuItem.h"
#include "framework/LMenuSet.h"
#include "framework/LResChain.h"
#include "framework/LStdCmds.h"
#include "platform/PlatformImageQt.h"
#include "platform/PlatformMenuWidgets.h"
#include "platform/PlatformWindowQt.h"
#include "tests/framework/AppResourceFile.h"
#include "tests/framework/RecordingWindowFrame.h"
#include "tests/platform/NativeMenuProbe.h"
#include "tests/support/DrawingProbe.h"
#include "tests/support/WindowTestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::ProcessFor;
using testsupport::ProcessUntil;

// An application that serves Quit as the program's does and vetoes quitting while told to.
class VetoingApplication : public LApplication {
public:
    LEvent HandleEvent(LEvent event) override
    {
        if (event.Is(LMenuBar_Ready) && event.mSender)
            static_cast<LMenuBar*>(event.mSender)->EnableCommand(LStdCmd_Quit);
        if (event.Is(LMenuItem_Selected) && event.mSender &&
            static_cast<LMenuItem*>(event.mSender)->HasCommand(LStdCmd_Quit)) {
            MainLoop().Quit();
            LEvent::Consume(event);
            return event;
        }
        if (event.Is(CMainLoopBase_Quit)) {
            ++mQuitAsked;
            if (mVeto) {
                LEvent::Consume(event);
                return event;
            }
        }
        return LApplication::HandleEvent(event);
    }
    int mQuitAsked = 0;
    bool mVeto = false;
};

VetoingApplication* gApp = nullptr;

// The window environment with the application's resources in the resource chain (so the
// application builds the shipped "APP" menus) and an application delegate without a platform
// application (a quit that is not vetoed ends nothing).
class MenuWindowEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        mFile = std::make_unique<AppResourceFile>();
        mChain.AddSource(mFile->Source());
        gResChain = &mChain;
        mDelegate = std::make_unique<AppDelegate>(nullptr, LAppLayerHooks{});
        gMouse = new LMouse;
        gKeyboard = new LKeyboard;
        new LWindowMgr;
        gApplication = gApp = new VetoingApplication;
    }
    void TearDown() override
    {
        delete gApplication;
        gApplication = gApp = nullptr;
        delete gWindowMgr;
        delete gKeyboard;
        gKeyboard = nullptr;
        delete gMouse;
        gMouse = nullptr;
        mDelegate.reset();
        gResChain = nullptr;
        mFile.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    std::unique_ptr<AppResourceFile> mFile;
    LResChain mChain;
    std::unique_ptr<AppDelegate> mDelegate;
};

auto* const gEnvironment = testing::AddGlobalTestEnvironment(new MenuWindowEnvironment);

constexpr u32 kSetWindowStyle = 9;

// The focused pane of a window, standing for a text pane: it records the keys and choices that
// reach it, enables the commands of mEnable on each refresh, and consumes keys when told to.
class KeyPane : public LPane {
public:
    explicit KeyPane(LHandler* frame) : LPane(frame, nullptr) {}

    LEvent HandleEvent(LEvent event) override
    {
        if (event.Is(LKeyboard_Down) || event.Is(LKeyboard_Char)) {
            mKeys.push_back(std::string(event.mName) + " " + char(gKeyboard->Char()));
            if (mConsumesKeys) {
                LEvent::Consume(event);
                return event;
            }
        } else if (event.Is(LMenuBar_Ready) && event.mSender) {
            for (const std::string& word : mEnable)
                static_cast<LMenuBar*>(event.mSender)->EnableCommand(word.c_str());
        } else if (event.Is(LMenuItem_Selected) && event.mSender) {
            mChosen.push_back(static_cast<LMenuItem*>(event.mSender)->Text().CStr());
            LEvent::Consume(event);
            return event;
        }
        return LPane::HandleEvent(event);
    }

    std::vector<std::string> mKeys;
    std::vector<std::string> mChosen;
    std::vector<std::string> mEnable;
    bool mConsumesKeys = true;
};

class WindowMenusTest : public ::testing::Test {
protected:
    void TearDown() override { testsupport::ProcessEvents(); }

    static LMenuBar& Bar() { return *gMainLoop->MenuBar(); }

    // A shown ordinary window of the set window's style (with the set's menus when given).
    std::unique_ptr<RecordingFrame> Show(const CLRect& content, LMenuSet* set = nullptr)
    {
        auto frame = std::make_unique<RecordingFrame>(1, new LWindowStyle(kSetWindowStyle));
        if (set)
            frame->mWindow->SetOwned(set);
        frame->mWindow->SetContentRect(content);
        frame->Show();
        EXPECT_TRUE(ProcessUntil([&] { return frame->mWindow->Native()->IsKey(); }));
        EXPECT_TRUE(ProcessUntil([&] { return !frame->mPainted.empty(); }));
        ProcessFor(150);
        frame->mEvents.clear();
        return frame;
    }

    static QWidget* Widget(RecordingFrame& frame)
    {
        return PlatformWindowAccess::Widget(frame.mWindow->Native());
    }
    static QMenuBar* BarWidget(RecordingFrame& frame)
    {
        return frame.mWindow->MenuBar() ? PlatformMenuBarWidget(frame.mWindow->MenuBar()->Native())
                                        : nullptr;
    }
    // Clicks the title of the bar's menu at index, as the user does.
    static void ClickTitle(QMenuBar* bar, int index)
    {
        QAction* title = bar->actions().at(index);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
    }
    static void CloseMenu()
    {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        testsupport::ProcessEvents();
    }
    // What is left of the frame's events once the ones every test sees are taken out.
    static std::vector<std::string> Activity(const RecordingFrame& frame)
    {
        std::vector<std::string> names;
        for (const RecordedEvent& e : frame.mEvents) {
            if (e.mName == "LWindow_Focus" || e.mName == "LWindow_Activate" ||
                e.mName == "LMenuBar_Ready")
                names.push_back(e.mName);
        }
        return names;
    }
};

TEST_F(WindowMenusTest, EveryOrdinaryWindowCarriesTheSharedBarASetWindowItsSetAndAPanelNone)
{
    ASSERT_NE(Bar().FindMenu("FILE"), nullptr) << "the shipped menus";
    auto plain = Show({100, 100, 400, 300});
    auto set = Show({450, 100, 750, 300}, new LMenuSet(gApplication, "APPW"));
    auto panel = std::make_unique<RecordingFrame>(2, new LPanelStyle(3, 0));
    EXPECT_EQ(panel->mWindow->MenuBar(), nullptr);

    ASSERT_NE(plain->mWindow->MenuBar(), nullptr);
    ASSERT_NE(set->mWindow->MenuBar(), nullptr);
    EXPECT_EQ(BarTitles(plain->mWindow->MenuBar()->Native()),
              (std::vector<std::string>{"TavrixSet", "File", "Edit", "Device", "Window"}));
    EXPECT_EQ(BarTitles(set->mWindow->MenuBar()->Native()),
              (std::vector<std::string>{"TavrixSet", "File", "Edit", "Device", "Parts", "Set",
                                        "Window"}));
    // One shared native menu in both windows, its key texts after a tab.
    QMenuBar* bar = BarWidget(*plain);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->window(), Widget(*plain));
    EXPECT_EQ(bar->actions().at(1)->menu(), BarWidget(*set)->actions().at(1)->menu());
    Bar().RebuildNative();
    const PlatformMenu& file = *Bar().FindMenu("FILE")->Native();
    EXPECT_EQ(LookAtItem(file, 3).mText, "Save\tCtrl+S");
    EXPECT_EQ(LookAtItem(file, 4).mText, "Save As…\tCtrl+Shift+S");

    // The bar lies above the content, which keeps the place and size it was given.
    const QPoint content =
        PlatformWindowAccess::ContentWidget(plain->mWindow->Native())->mapToGlobal(QPoint());
    EXPECT_EQ(content, QPoint(100, 100));
    EXPECT_EQ(plain->mWindow->ContentRect(), (CLRect{100, 100, 400, 300}));
    EXPECT_EQ(bar->mapToGlobal(QPoint()).y() + bar->height(), 100);
    const QImage shot = Widget(*set)->screen()->grabWindow(Widget(*set)->winId()).toImage();
    SaveArtifact(PlatformImageAccess::Make(shot), "window-menus-set-window");
}

TEST_F(WindowMenusTest, OpeningAMenuOfAWindowThatIsNotKeyMakesItKeyBeforeTheRefresh)
{
    auto back = Show({100, 100, 400, 300});
    auto front = Show({450, 100, 750, 300});
    ASSERT_FALSE(back->mWindow->Native()->IsKey());
    KeyPane pane(back.get());
    back->mTarget = &pane;
    pane.mEnable = {"LStdCmd_Save"};

    ClickTitle(BarWidget(*back), 1);  // File
    ASSERT_TRUE(ProcessUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    EXPECT_TRUE(back->mWindow->Native()->IsKey());
    EXPECT_EQ(Activity(*back),
              (std::vector<std::string>{"LWindow_Focus", "LWindow_Activate", "LMenuBar_Ready"}))
        << "key and active first, then refreshed along its chain";
    EXPECT_EQ(front->Count("LMenuBar_Ready"), 0);
    EXPECT_TRUE(LookAtItem(*Bar().FindMenu("FILE")->Native(), 3).mEnabled);
    CloseMenu();
    back->mTarget = nullptr;
}

TEST_F(WindowMenusTest, TheQuitItemAsksTheApplicationWhichMayVeto)
{
    auto window = Show({100, 100, 400, 300});
    LMenu* appMenu = Bar().MenuAt(0);
    ASSERT_NE(appMenu, nullptr);
    Bar().Refresh(gMainLoop->MenuTarget());
    ASSERT_TRUE(LookAtQtItem(*appMenu->Native(), QtItemCount(*appMenu->Native()) - 1).mEnabled);
    gApp->mQuitAsked = 0;
    gApp->mVeto = true;
    gMainLoop->SetQuitPending(false);
    TriggerQuitItem(*appMenu->Native());
    EXPECT_EQ(gApp->mQuitAsked, 1);
    EXPECT_TRUE(gMainLoop->IsQuitPending()) << "vetoed: the quit waits";

    gApp->mVeto = false;
    TriggerQuitItem(*appMenu->Native());
    EXPECT_EQ(gApp->mQuitAsked, 2);
    EXPECT_FALSE(gMainLoop->IsQuitPending()) << "not vetoed: the quit came back to the loop";

    // Its key asks the same way.
    gApp->mVeto = true;
    QTest::keyClick(Widget(*window)->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    testsupport::ProcessEvents();
    EXPECT_EQ(gApp->mQuitAsked, 3);
    EXPECT_TRUE(gMainLoop->IsQuitPending());
    gApp->mVeto = false;
}

TEST_F(WindowMenusTest, MenuKeysAreMatchedInTheOrderThatKeepsTypingForThePane)
{
    auto window = Show({100, 100, 400, 300});
    KeyPane pane(window.get());
    window->mTarget = &pane;
    // Items for the plain and the Meta and Alt keys, which the shipped menus do not use.
    LMenu* edit = Bar().FindMenu("EDIT");
    ASSERT_NE(edit, nullptr);
    LMenuItem* plain = edit->NewItem(LStr("cPlain\nPlain T\nnT"), LMenu::kAppend);
    LMenuItem* meta = edit->NewItem(LStr("cMeta\nMeta A\ncnA"), LMenu::kAppend);
    LMenuItem* alt = edit->NewItem(LStr("cAlt\nAlt K\nonK"), LMenu::kAppend);
    ASSERT_TRUE(plain && meta && alt);

    struct Case {
        const char* mWhat;
        Qt::Key mKey;
        Qt::KeyboardModifiers mModifiers;
        std::vector<std::string> mEnabled;  // by the pane, on the refresh
        bool mPaneConsumes;
        const char* mChosen;                // "" for none
        std::vector<std::string> mPaneKeys;
    };
    const Case cases[] = {
        {"Ctrl+S enabled during the refresh", Qt::Key_S, Qt::ControlModifier,
         {"LStdCmd_Save"}, true, "Save", {}},
        {"Ctrl+S disabled goes to the pane", Qt::Key_S, Qt::ControlModifier, {}, true, "",
         {"LKeyboard_Down s"}},
        {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier,
         {"LStdCmd_Undo", "LStdCmd_Redo"}, true, "Redo", {}},
        {"Meta+A", Qt::Key_A, Qt::MetaModifier, {"cMeta"}, true, "Meta A", {}},
        {"Alt+K", Qt::Key_K, Qt::AltModifier, {"cAlt"}, true, "Alt K", {}},
        {"a plain letter typed into the pane", Qt::Key_T, Qt::NoModifier, {"cPlain"}, true, "",
         {"LKeyboard_Down t"}},
        {"a plain letter the pane lets pass", Qt::Key_T, Qt::NoModifier, {"cPlain"}, false,
         "Plain T", {"LKeyboard_Down t", "LKeyboard_Char t"}},
        {"Delete typed into the pane", Qt::Key_Delete, Qt::NoModifier, {"LStdCmd_Delete"}, true,
         "", {"LKeyboard_Down \x7f"}},
        {"Backspace the pane lets pass", Qt::Key_Backspace, Qt::NoModifier, {"LStdCmd_Delete"},
         false, "Delete", {"LKeyboard_Down \b"}},
        {"Delete with nothing to delete", Qt::Key_Delete, Qt::NoModifier, {}, false, "",
         {"LKeyboard_Down \x7f", "LKeyboard_Char \x7f"}},
    };
    QWindow* handle = Widget(*window)->windowHandle();
    for (const Case& c : cases) {
        pane.mKeys.clear();
        pane.mChosen.clear();
        pane.mEnable = c.mEnabled;
        pane.mConsumesKeys = c.mPaneConsumes;
        QTest::keyClick(handle, c.mKey, c.mModifiers);
        testsupport::ProcessEvents();
        const std::vector<std::string> chosen =
            *c.mChosen ? std::vector<std::string>{c.mChosen} : std::vector<std::string>{};
        EXPECT_EQ(pane.mChosen, chosen) << c.mWhat;
        EXPECT_EQ(pane.mKeys, c.mPaneKeys) << c.mWhat;
    }
    window->mTarget = nullptr;
    edit->RemoveItem(alt);
    edit->RemoveItem(meta);
    edit->RemoveItem(plain);
}

TEST_F(WindowMenusTest, ARightClickThatAPaneAnswersWithAContextMenuDeliversTheChoiceToIt)
{
    auto window = Show({100, 100, 400, 300});
    KeyPane pane(window.get());
    pane.mEnable = {"cFirst"};
    LMenu menu(&pane, "Context");
    LMenuItem* first = menu.NewItem(LStr("cFirst\nFirst"), LMenu::kAppend);
    menu.NewItem(LStr("cSecond\nSecond"), LMenu::kAppend);
    CLPoint shownAt;
    LMenuItem* returned = nullptr;
    // The frame hands the request to the pane under the mouse, which asks for its menu.
    window->mOnEvent = [&](LEvent& e) {
        if (!e.Is(LWindow_Context))
            return false;
        shownAt = gMouse->Location();
        AnswerNextPopup({menu.NativeItemOf(first)});
        returned = PopupContextMenu(&pane, &menu, true);
        return true;
    };
    QWidget* content = PlatformWindowAccess::ContentWidget(window->mWindow->Native());
    QTest::mouseClick(Widget(*window)->windowHandle(), Qt::RightButton, {},
                      content->mapTo(Widget(*window), QPoint(30, 40)));
    testsupport::ProcessEvents();
    EXPECT_EQ(returned, first);
    EXPECT_EQ(pane.mChosen, std::vector<std::string>{"First"});
    const QPoint pressed = content->mapToGlobal(QPoint(30, 40));
    EXPECT_EQ(shownAt, (CLPoint{pressed.x(), pressed.y()})) << "at the right press";
    EXPECT_EQ(window->Count("LWindow_Context"), 1);
    window->mOnEvent = nullptr;
}

}  // namespace

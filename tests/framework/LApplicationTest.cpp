// The application base handler at the end of the chains: deferred pane work through the
// delegate's window update, keys that reach it unused, the mouse capture and the cursor, and
// modal steps. Runs on the real event loop of the program's application object; every wait
// is time-boxed by a guard timer that fails the test instead of hanging.

#include "framework/LApplication.h"

#include "framework/AppDelegate.h"
#include "framework/LEventNames.h"
#include "framework/LKeyboard.h"
#include "framework/LMenuBar.h"
#include "framework/LMouse.h"
#include "platform/PlatformRunLoop.h"
#include "tests/framework/TestKeyEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr u32 kTimeBoxMs = 10000;

// Runs the main loop until done() holds; false when the time box ran out first.
bool RunUntil(const std::function<bool()>& done)
{
    bool expired = false;
    PlatformRunLoopTimer guard([](void* e) { *static_cast<bool*>(e) = true; }, &expired);
    guard.Attach(PlatformRunLoop::Main());
    guard.ArmIn(kTimeBoxMs);
    while (!done() && !expired)
        PlatformRunLoop::Main()->RunOnce(100);
    return done();
}

std::vector<std::string> gLog;

// The application, counting the window updates it is sent, enabling the commands it is told
// to on a menu refresh and taking the menu choices that reach it.
class CountingApp : public LApplication {
public:
    LEvent HandleEvent(LEvent event) override
    {
        if (event.Is(CMainLoopBase_Deferred))
            ++mUpdates;
        if (event.Is(LMenuBar_Ready)) {
            for (const char* word : mEnable)
                static_cast<LMenuBar*>(event.mSender)->EnableCommand(word);
        }
        if (event.Is(LMenuItem_Selected)) {
            mChosen.push_back(static_cast<LMenuItem*>(event.mSender)->Text().CStr());
            LEvent::Consume(event);
            return event;
        }
        return LApplication::HandleEvent(event);
    }
    int mUpdates = 0;
    std::vector<const char*> mEnable;
    std::vector<std::string> mChosen;
};

// A pane on the application's chain that logs what it is sent.
class Pane : public LHandler {
public:
    Pane(const char* name, LHandler* next) : LHandler(next), mName(name) {}
    LEvent HandleEvent(LEvent event) override
    {
        if (event.Is(LPane_Deferred) || event.Is(LMouse_Release)) {
            gLog.push_back(mName + " " + event.mName);
            if (event.Is(LPane_Deferred) && mOnDeferred)
                mOnDeferred();
            LEvent::Consume(event);
            return event;
        }
        return LHandler::HandleEvent(event);
    }
    // Asks the chain, as a pane does.
    void Ask(const char* name) { DispatchEvent(LEvent::Make(name, this, Next())); }

    std::string mName;
    std::function<void()> mOnDeferred;
};

class LApplicationTest : public ::testing::Test {
protected:
    LApplicationTest() : mDelegate(nullptr, LAppLayerHooks())
    {
        gLog.clear();
        gMouse = &mMouse;
        gKeyboard = &mKeyboard;
        mApp = new CountingApp;
    }
    ~LApplicationTest() override
    {
        delete mApp;
        gMouse = nullptr;
        gKeyboard = nullptr;
    }

    LMouse mMouse;
    LKeyboard mKeyboard;
    AppDelegate mDelegate;
    CountingApp* mApp;
};

TEST_F(LApplicationTest, APaneThatAsksTwiceBeforeTheUpdateIsRunOnce)
{
    Pane pane("a", mApp);
    pane.Ask(LPane_Defer);
    pane.Ask(LPane_Defer);
    EXPECT_EQ(mApp->DeferredCount(), 1u);
    ASSERT_TRUE(RunUntil([&] { return mApp->mUpdates > 0; }));
    EXPECT_EQ(gLog, (std::vector<std::string>{"a LPane_Deferred"}));
    EXPECT_EQ(mApp->DeferredCount(), 0u);
}

TEST_F(LApplicationTest, APaneDestroyedBeforeTheUpdateIsNotSentItsWork)
{
    Pane stays("stays", mApp);
    {
        Pane goes("goes", mApp);
        goes.Ask(LPane_Defer);
        stays.Ask(LPane_Defer);
    }
    EXPECT_EQ(mApp->DeferredCount(), 1u);
    ASSERT_TRUE(RunUntil([&] { return mApp->mUpdates > 0; }));
    EXPECT_EQ(gLog, (std::vector<std::string>{"stays LPane_Deferred"}));
}

TEST_F(LApplicationTest, PanesThatAskDuringThePassWaitForAnotherUpdate)
{
    Pane a("a", mApp);
    Pane b("b", mApp);
    Pane c("c", mApp);
    Pane d("d", mApp);
    // b runs first (the last to ask) while a still waits, and a while c waits: neither c's
    // nor d's request starts an update of its own, so the pass must ask for one.
    b.mOnDeferred = [&] { c.Ask(LPane_Defer); };
    a.mOnDeferred = [&] { d.Ask(LPane_Defer); };
    a.Ask(LPane_Defer);
    b.Ask(LPane_Defer);
    ASSERT_TRUE(RunUntil([&] { return mApp->mUpdates > 0; }));
    EXPECT_EQ(gLog, (std::vector<std::string>{"b LPane_Deferred", "a LPane_Deferred"}));
    EXPECT_EQ(mApp->DeferredCount(), 2u);
    ASSERT_TRUE(RunUntil([&] { return mApp->DeferredCount() == 0; }));
    EXPECT_EQ(gLog, (std::vector<std::string>{"b LPane_Deferred", "a LPane_Deferred",
                                              "d LPane_Deferred", "c LPane_Deferred"}));
    EXPECT_EQ(mApp->mUpdates, 2);
}

TEST_F(LApplicationTest, APaneAskingAfterTheLastOneRanStartsTheNextUpdateItself)
{
    Pane a("a", mApp);
    Pane b("b", mApp);
    a.mOnDeferred = [&] { b.Ask(LPane_Defer); };
    a.Ask(LPane_Defer);
    ASSERT_TRUE(RunUntil([&] { return gLog.size() == 2; }));
    EXPECT_EQ(gLog, (std::vector<std::string>{"a LPane_Deferred", "b LPane_Deferred"}));
    EXPECT_EQ(mApp->mUpdates, 2);
}

TEST_F(LApplicationTest, KeysThatReachTheApplicationUnusedClearHandled)
{
    for (const char* name : {LKeyboard_Down, LKeyboard_Up, LKeyboard_Char}) {
        mKeyboard.SetHandled(true);
        Pane focus("focus", mApp);
        DispatchEvent(LEvent::Make(name, &mKeyboard, &focus));
        EXPECT_FALSE(mKeyboard.IsHandled()) << name;
    }
}

// Sends a key press as the window does: "LKeyboard_Down", then "LKeyboard_Char" when the
// down came back unused.
void PressKey(LKeyboard& keyboard, LHandler* focus, const char* chars, u32 modifiers)
{
    keyboard.SetFromEvent(KeyEvent(kPlatformKeyDown, chars, chars, modifiers));
    DispatchEvent(LEvent::Make(LKeyboard_Down, &keyboard, focus));
    if (!keyboard.IsHandled()) {
        keyboard.SetHandled(true);
        DispatchEvent(LEvent::Make(LKeyboard_Char, &keyboard, focus));
    }
}

TEST_F(LApplicationTest, UnusedKeysChooseMenuItemsAfterARefresh)
{
    LMenuBar* bar = mApp->MainLoop().MenuBar();
    ASSERT_NE(bar, nullptr);
    auto* edit = new LMenu(bar, "Edit");  // the bar owns it
    edit->NewItem(LStr("LStdCmd_Delete\nDelete"), LMenu::kAppend);
    edit->NewItem(LStr("cFind\nFind\nnF"), LMenu::kAppend);
    edit->NewItem(LStr("cFindAll\nFind All\nF"), LMenu::kAppend);
    bar->AddMenu(edit);
    Pane focus("focus", mApp);
    struct Case {
        const char* mWhat;
        const char* mChars;
        u32 mModifiers;
        std::vector<const char*> mEnabled;  // by the application on the refresh
        const char* mChosen;                // nullptr: none
        bool mHandled;                      // the keyboard's flag afterwards
    };
    const Case cases[] = {
        {"Delete", "\x7F", 0, {"LStdCmd_Delete"}, "Delete", true},
        {"Backspace", "\b", 0, {"LStdCmd_Delete"}, "Delete", true},
        {"Delete with nothing to delete", "\x7F", 0, {}, nullptr, false},
        {"a plain key", "f", 0, {"cFind"}, "Find", true},
        {"a plain key whose item is disabled", "f", 0, {}, nullptr, true},
        {"a plain key no item has", "g", 0, {"cFind"}, nullptr, true},
        // Keys with Ctrl, Alt or Meta are the window's to match before the panes see them.
        {"Ctrl+F", "f", LKeyboard::kCommand, {"cFindAll"}, nullptr, false},
        {"Alt+F", "f", LKeyboard::kOption, {"cFind"}, nullptr, false},
        {"an arrow", "\xEF\x9C\x80", 0, {"cFind"}, nullptr, false},
    };
    for (const Case& c : cases) {
        mApp->mEnable = c.mEnabled;
        mApp->mChosen.clear();
        PressKey(mKeyboard, &focus, c.mChars, c.mModifiers);
        const std::vector<std::string> chosen =
            c.mChosen ? std::vector<std::string>{c.mChosen} : std::vector<std::string>{};
        EXPECT_EQ(mApp->mChosen, chosen) << c.mWhat;
        EXPECT_EQ(mKeyboard.IsHandled(), c.mHandled) << c.mWhat;
    }
}

TEST_F(LApplicationTest, TheCursorQuestionNobodyTookGivesTheArrowAndIsTaken)
{
    // Consumed: it never comes back to the mouse, whose handled flag stays set.
    mMouse.SetHandled(true);
    DispatchEvent(LEvent::Make(LMouse_Cursor, &mMouse, &mApp->MainLoop()));
    EXPECT_TRUE(mMouse.IsHandled());
    // Other events of the mouse come back to it unused.
    DispatchEvent(LEvent::Make(LMouse_Click, &mMouse, mApp));
    EXPECT_FALSE(mMouse.IsHandled());
}

TEST_F(LApplicationTest, CaptureGoesToTheAskingPaneAndIsForgottenWhenItDies)
{
    Pane first("first", mApp);
    first.Ask(LPane_ReqCapture);
    EXPECT_EQ(mMouse.Capture(), &first);
    {
        Pane second("second", mApp);
        second.Ask(LPane_ReqCapture);
        EXPECT_EQ(mMouse.Capture(), &second);
        EXPECT_EQ(gLog, (std::vector<std::string>{"first LMouse_Release"}));
    }
    EXPECT_EQ(mMouse.Capture(), nullptr);
    EXPECT_EQ(gLog.size(), 1u);  // the dying pane was sent nothing
}

TEST_F(LApplicationTest, AModeRequestRunsOneModalStepForTheDialog)
{
    Pane dialog("dialog", mApp);
    CMacMainLoop& loop = mApp->MainLoop();
    struct Seen {
        CMacMainLoop* mLoop;
        LHandler* mTop = nullptr;
        bool mRan = false;
    } seen{&loop};
    PlatformRunLoopTimer during(
        [](void* s) {
            auto* seen = static_cast<Seen*>(s);
            seen->mRan = true;
            seen->mTop = seen->mLoop->ModalTop();
        },
        &seen);
    during.Attach(PlatformRunLoop::Main());
    during.ArmIn(0);
    for (int i = 0; i < 100 && !seen.mRan; ++i)
        dialog.Ask(LHandler_Mode);
    ASSERT_TRUE(seen.mRan);
    EXPECT_EQ(seen.mTop, &dialog);
    EXPECT_EQ(loop.ModalDepth(), 0u);
}

}  // namespace

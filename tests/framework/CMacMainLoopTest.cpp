// The main loop on a real Qt event loop: the pump, modal steps, held timers, the mouse capture,
// the cursor poll, the menu target and the wheel, with the window layer, the mouse and the
// delegate played by small fakes.
//
// Every test that runs the loop is time-boxed by a guard timer of its own, which ends the loop
// (or the steps) and fails the test instead of letting it hang.

#include "framework/CMacMainLoop.h"
#include "framework/LEventNames.h"
#include "framework/LMainLoopHooks.h"
#include "framework/LTimer.h"
#include "platform/PlatformRunLoop.h"

#include "MainLoopTimeBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using looptest::RunMainBoxed;
using looptest::StepGuard;

// Ends a run started by RunMainBoxed, which then returns true; it returns false when the time box
// had to end the run. The tests call this from callbacks that the loop itself runs.
void QuitMain()
{
    PlatformRunLoop::Main()->Quit();
}

// The time that FakeNow reports, in milliseconds. It stands still unless a test moves it, so a
// timer started with a delay does not come due by itself while this clock is set.
LTicks gNow = 0;

LTicks FakeNow()
{
    return gNow;
}

// Records every event it receives; consumes them unless told not to.
class Recorder : public LHandler {
public:
    // Events that are not consumed go on to next; with null the recorder is the end of its chain.
    explicit Recorder(LHandler* next = nullptr) : LHandler(next) {}

    // The sender is kept only to compare addresses. The name is copied into a string, so names
    // compare by their text.
    struct Got {
        std::string mName;
        LHandler* mSender;
    };

    LEvent HandleEvent(LEvent event) override
    {
        // Passed on without being recorded or consumed: an extra entry would make Got1 fail, and
        // the default handling still gets the event.
        if (event.Is(LHandler_Destructing))
            return LHandler::HandleEvent(event);
        // A null name is stored as an empty string, since a std::string must not be built from a
        // null pointer.
        mGot.push_back({event.mName ? event.mName : "", event.mSender});
        if (!mConsume)
            return LHandler::HandleEvent(event);
        LEvent::Consume(event);
        return event;
    }

    // True for exactly one recorded event, so a second delivery fails a test just as a missing one
    // does. Clear mGot before each round that uses it.
    bool Got1(const char* name, LHandler* sender) const
    {
        return mGot.size() == 1 && mGot[0].mName == name && mGot[0].mSender == sender;
    }

    std::vector<Got> mGot;
    bool mConsume = true;
};

// Owner of timers that runs a function on each expiry.
class Owner : public LHandler {
public:
    Owner() : LHandler(nullptr) {}

    LEvent HandleEvent(LEvent event) override
    {
        // The sender of an expiry is the timer itself, which lets one owner tell several timers
        // apart. The event is consumed even when no function is set.
        if (event.Is(LTimer_Expire)) {
            if (mOnExpire)
                mOnExpire(static_cast<LTimer*>(event.mSender));
            LEvent::Consume(event);
            return event;
        }
        return LHandler::HandleEvent(event);
    }

    std::function<void(LTimer*)> mOnExpire;
};

// A window: its handler, whose next is its frame, with kind, visibility and content rectangle.
struct FakeWindow {
    // The default rectangle is empty, so WindowUnderPoint does not find such a window at any
    // point.
    explicit FakeWindow(u32 kind, i32 left = 0, i32 top = 0, i32 right = 0, i32 bottom = 0)
        : mKind(kind), mLeft(left), mTop(top), mRight(right), mBottom(bottom)
    {
    }
    // Declared before mWindow, whose chain points to it, so that it is built first and destroyed
    // last.
    Recorder mFrame;
    LHandler mWindow{&mFrame};
    u32 mKind;
    i32 mLeft, mTop, mRight, mBottom;
    bool mVisible = true;
};

// Answers the loop's questions from fields that a test sets, and records what the loop tells it:
// sessions begun and ended, and mouse leaves. A window closes by being taken out of mOrder, and is
// merely hidden by mVisible.
class FakeWindows : public LMainLoopWindows {
public:
    // The windows are not owned. They live in the test bodies, which clear this list at their end
    // because the loop outlives them.
    std::vector<FakeWindow*> mOrder;  // front to back
    std::vector<LHandler*> mBegun;
    std::vector<LHandler*> mEnded;
    // Kept apart from mKey so that a test can have a key window that is not one of the
    // framework's: true here with mKey null.
    bool mHasKey = false;
    LHandler* mKey = nullptr;
    LHandler* mTargetFrame = nullptr;
    LHandler* mTarget = nullptr;
    bool mLocationOk = false;
    i32 mX = 0, mY = 0;
    bool mDragOver = false;
    int mLeaves = 0;

    // Compares addresses and does not look into the handler it is given, so a window already taken
    // out of mOrder can be asked about. Hidden windows are found too.
    FakeWindow* Find(LHandler* window)
    {
        for (FakeWindow* w : mOrder)
            if (&w->mWindow == window)
                return w;
        return nullptr;
    }

    LHandler* FrontWindowOfKind(u32 kind) override
    {
        for (FakeWindow* w : mOrder)
            if (w->mVisible && w->mKind == kind)
                return &w->mWindow;
        return nullptr;
    }
    u32 WindowKind(LHandler* window) override
    {
        FakeWindow* w = Find(window);
        return w ? w->mKind : 0;
    }
    bool IsWindow(LHandler* window) override { return Find(window) != nullptr; }
    // The first hit in front-to-back order wins. Right and bottom are exclusive: a window from 0
    // to 100 has x = 99 but not x = 100.
    LHandler* WindowUnderPoint(i32 x, i32 y) override
    {
        for (FakeWindow* w : mOrder)
            if (w->mVisible && x >= w->mLeft && x < w->mRight && y >= w->mTop && y < w->mBottom)
                return &w->mWindow;
        return nullptr;
    }
    void BeginModalSession(LHandler* window) override { mBegun.push_back(window); }
    void EndModalSession(LHandler* window) override { mEnded.push_back(window); }
    bool HasKeyWindow() override { return mHasKey; }
    LHandler* KeyWindow() override { return mKey; }
    LHandler* FrameTarget(LHandler* frame) override
    {
        return frame == mTargetFrame ? mTarget : nullptr;
    }
    // The coordinates are written even when the answer is false; the loop must then leave the
    // mouse and the cursor as they are.
    bool MouseLocation(i32* x, i32* y) override
    {
        *x = mX;
        *y = mY;
        return mLocationOk;
    }
    bool IsDragOverView() override { return mDragOver; }
    void MouseLeave() override { ++mLeaves; }
};

// It is its own mouse handler, so the tests expect &mMouse as the sender of mouse events.
class FakeMouse : public LHandler, public LMainLoopMouse {
public:
    FakeMouse() : LHandler(nullptr) {}

    LHandler* MouseHandler() override { return this; }
    LHandler* Capture() override { return mCapture; }
    // Only stores the pane. Sending the release to the previous one is left to the loop, which is
    // what the capture tests check.
    void StoreCapture(LHandler* pane) override { mCapture = pane; }
    void GetLocation(i32* x, i32* y) override
    {
        *x = mX;
        *y = mY;
    }
    void SetLocation(i32 x, i32 y) override
    {
        mX = x;
        mY = y;
    }
    // Keeps the last movement and counts the calls, so that a movement delivered twice is noticed.
    void SetWheel(i32 x, i32 y, i32 dx, i32 dy, u32 modifiers) override
    {
        mWheel = {x, y, dx, dy, modifiers};
        ++mWheelCount;
    }

    struct Wheel {
        i32 mX, mY, mDx, mDy;
        u32 mModifiers;
    };
    LHandler* mCapture = nullptr;
    i32 mX = 0, mY = 0;
    Wheel mWheel{};
    int mWheelCount = 0;
};

// Only counts the calls. Terminate does not end anything, so a test can go on after Quit.
class FakeDelegate : public LMainLoopDelegate {
public:
    void Terminate() override { ++mTerminates; }
    void RequestUpdate() override { ++mUpdates; }
    int mTerminates = 0;
    int mUpdates = 0;
};

// The application, windows and mouse are declared before the loop and so outlive it, as the loop
// holds pointers to them. The shortener comes after the loop and is gone before it.
class MainLoopTest : public testing::Test {
protected:
    MainLoopTest() : mLoop(&mApp)
    {
        mLoop.SetWindows(&mWindows);
        mLoop.SetMouse(&mMouse);
    }
    // The clock is shared by all timers. Left in place, FakeNow would stand still in the next test
    // as well, and a timer of 30 ms there would not come due.
    ~MainLoopTest() override { LTimer::SetClock(nullptr); }

    // Makes modal steps short: a timer 5 ms ahead on a clock that stands still gives every
    // step the shortest wait, and never fires.
    void ShortSteps()
    {
        // The clock must be set before the timer starts, so that the due time is 1005 on the fake
        // clock. The 5 ms that remain are raised to the shortest wait, 10 ms.
        gNow = 1000;
        LTimer::SetClock(FakeNow);
        mShortener.Start(5);
    }

    Recorder mApp;
    FakeWindows mWindows;
    FakeMouse mMouse;
    CMacMainLoop mLoop;
    Owner mShortenerOwner;
    LTimer mShortener{&mShortenerOwner};
};

TEST_F(MainLoopTest, IsTheGlobalMainLoopWhileItLives)
{
    EXPECT_EQ(gMainLoop, &mLoop);
    EXPECT_EQ(mLoop.Next(), &mApp);
    {
        LHandler app(nullptr);
        CMacMainLoop other(&app);
        // The newest loop takes over the global pointer. Its end sets the pointer to null and does
        // not put the first loop back, although that one still lives.
        EXPECT_EQ(gMainLoop, &other);
    }
    EXPECT_EQ(gMainLoop, nullptr);
}

TEST_F(MainLoopTest, StartingATimerArmsThePumpForItNoSoonerThan10Ms)
{
    gNow = 5000;
    LTimer::SetClock(FakeNow);
    Owner owner;
    struct Case {
        LTicks mStartMs;
        u32 mPumpMs;
        bool mPending;
    };
    // The one due now comes last: it leaves the pump set to run at once, and further starts
    // then leave the pump alone.
    const Case cases[] = {{500, 500, false}, {11, 11, false}, {10, 10, false},
                          {5, 10, false},    {0, 10, true}};
    for (const Case& c : cases) {
        LTimer timer(&owner);
        timer.Start(c.mStartMs);
        // Read before the loop has run at all, so these values come from Start alone. A timer in 5
        // ms is raised to 10, while 11 and 500 are taken as they are.
        EXPECT_EQ(mLoop.PumpDelayMs(), c.mPumpMs) << "timer in " << c.mStartMs << " ms";
        EXPECT_EQ(mLoop.IsPumpPending(), c.mPending) << "timer in " << c.mStartMs << " ms";
    }
}

TEST_F(MainLoopTest, PumpPassFiresDueTimersRearmsAndPollsTheCursor)
{
    gNow = 5000;
    LTimer::SetClock(FakeNow);
    mWindows.mLocationOk = true;
    mWindows.mX = 5;
    mWindows.mY = 6;
    Owner owner;
    LTimer timer(&owner);
    int fired = 0;
    // The quit does not cut the pass short: the new pump delay and the cursor poll checked below
    // come after this callback in the same pass.
    owner.mOnExpire = [&](LTimer*) {
        ++fired;
        QuitMain();
    };

    timer.Start(0);
    ASSERT_TRUE(RunMainBoxed());
    EXPECT_EQ(fired, 1);
    // No timer left: the pump sleeps 0x7fffffff ms, about 24.8 days.
    EXPECT_FALSE(mLoop.IsPumpPending());
    EXPECT_EQ(mLoop.PumpDelayMs(), LTimer::kNoTimerMs);
    // The cursor poll after the timers: the mouse is over no window.
    EXPECT_EQ(mMouse.mX, 5);
    EXPECT_EQ(mMouse.mY, 6);
    EXPECT_EQ(mWindows.mLeaves, 1);
    // With no windows in mOrder the application is asked for the cursor, and the mouse is the
    // sender.
    EXPECT_TRUE(mApp.Got1(LMouse_Cursor, &mMouse));

    // A timer restarted for 0 ms once the clock has moved is due again at once: the pump
    // comes back in 10 ms, not sooner.
    owner.mOnExpire = [&](LTimer* t) {
        ++fired;
        gNow += 1;
        t->Start(0);
        QuitMain();
    };
    mWindows.mLocationOk = false;  // tracking: the cursor is left alone
    timer.Start(0);
    ASSERT_TRUE(RunMainBoxed());
    // Exactly 2: the timer restarted itself inside the pass and was due again, but did not fire a
    // second time in that run.
    EXPECT_EQ(fired, 2);
    EXPECT_TRUE(mLoop.IsPumpPending());
    EXPECT_EQ(mLoop.PumpDelayMs(), CMacMainLoop::kMinPumpMs);
    // Still the 1 from the first run, as the second pass had no usable mouse location.
    EXPECT_EQ(mWindows.mLeaves, 1);
    timer.Stop();
}

// The wait is the time to the next timer, kept within both limits: 5 is raised to 10, 11 and 999
// pass unchanged, and 1001 is cut to 1000. The fixture's own timer does not count here, since it
// is not started.
TEST_F(MainLoopTest, ModalWaitIsTheTimeToTheNextTimerWithin10And1000Ms)
{
    gNow = 7000;
    LTimer::SetClock(FakeNow);
    EXPECT_EQ(mLoop.ModalWaitMs(), 1000u) << "no timer";
    Owner owner;
    struct Case {
        LTicks mTimerMs;
        u32 mWaitMs;
    };
    const Case cases[] = {{0, 10},     {5, 10},      {10, 10},    {11, 11},
                          {999, 999},  {1000, 1000}, {1001, 1000}, {60000, 1000}};
    for (const Case& c : cases) {
        LTimer timer(&owner);
        timer.Start(c.mTimerMs);
        EXPECT_EQ(mLoop.ModalWaitMs(), c.mWaitMs) << "timer in " << c.mTimerMs << " ms";
    }
}

// Runs on the real clock. The first timer's handler stays inside its pump pass and runs modal
// steps until the second timer, due after 30 ms, has fired, so a pass must be able to run within
// another one.
TEST_F(MainLoopTest, TimerHandlerThatRunsModalStepsStillSeesLaterTimersFire)
{
    Owner owner;
    LTimer first(&owner), second(&owner);
    LHandler dialog(nullptr);
    StepGuard guard;
    bool secondFired = false;
    bool secondInStep = false;
    owner.mOnExpire = [&](LTimer* t) {
        if (t == &second) {
            secondFired = true;
            // A depth of 1 shows that the second timer fired inside a step, and not after the
            // first handler had returned.
            secondInStep = mLoop.ModalDepth() == 1;
            return;
        }
        // Inside the pump pass that fires the first timer.
        while (!secondFired && !guard.Expired())
            mLoop.RunModal(&dialog);
        QuitMain();
    };
    first.Start(0);
    second.Start(30);
    ASSERT_TRUE(RunMainBoxed());
    EXPECT_FALSE(guard.Expired()) << "the second timer never fired during the modal steps";
    EXPECT_TRUE(secondFired);
    EXPECT_TRUE(secondInStep);
    EXPECT_EQ(mLoop.ModalDepth(), 0u);
}

// A held timer restarts the pump when what held it ends. The probe, a timer of mode 0 started
// with it, shows that a pump pass has run (and held the other timer).
TEST_F(MainLoopTest, HeldTimerFiresOnceWhatHeldItEnds)
{
    enum Holder { kModalStack, kInactive, kModalWindow };
    struct Case {
        const char* mName;
        u32 mMode;
        Holder mHolder;
    };
    // Mode 1 is held by the modal stack and by a modal window, mode 2 by an inactive application.
    // Each round sets up just one of the three.
    const Case cases[] = {
        {"the modal stack pops", 1, kModalStack},
        {"the application becomes active", 2, kInactive},
        {"the modal window closes", 1, kModalWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        FakeWindow modal(LMainLoopWindows::kModalKind);
        if (c.mHolder == kModalWindow)
            mWindows.mOrder = {&modal};
        mLoop.SetActive(c.mHolder != kInactive);

        Owner owner;
        LTimer held(&owner), probe(&owner);
        bool heldFired = false;
        bool probeFired = false;
        owner.mOnExpire = [&](LTimer* t) {
            if (t == &held) {
                heldFired = true;
                QuitMain();
            } else {
                probeFired = true;
                if (c.mHolder != kModalStack)
                    QuitMain();  // only inside a run: a quit outside one would end the next
            }
        };
        // Both timers are due at once. If the probe has fired and this one has not, it was held
        // and not merely late.
        held.Start(0, c.mMode);
        probe.Start(0, 0);

        if (c.mHolder == kModalStack) {
            // RunModal keeps the dialog on the modal stack only for the length of a step, so the
            // stack is empty again when the while loop ends and this holder needs no further
            // action below.
            LHandler dialog(nullptr);  // off the owner's chain
            StepGuard guard;
            while (!probeFired && !guard.Expired())
                mLoop.RunModal(&dialog);
        } else {
            ASSERT_TRUE(RunMainBoxed());
        }
        ASSERT_TRUE(probeFired);
        ASSERT_FALSE(heldFired);

        if (c.mHolder == kInactive)
            mLoop.SetActive(true);
        // At the time of the call the window is still visible, so the loop has to cope with a
        // front modal window whose session is ending.
        if (c.mHolder == kModalWindow) {
            // The window layer ends the session before it hides the window.
            mLoop.EndModalSession(&modal.mWindow);
            modal.mVisible = false;
        }
        // No timer is started here. The held one can fire only if the end of the hold set the pump
        // going again; otherwise the time box ends the run.
        EXPECT_TRUE(RunMainBoxed()) << "the held timer never fired";
        EXPECT_TRUE(heldFired);
        mWindows.mOrder.clear();
    }
}

TEST_F(MainLoopTest, ModalSessionIsBegunOncePerWindowAndEndedWhenItCloses)
{
    ShortSteps();
    FakeWindow modal(LMainLoopWindows::kModalKind);
    FakeWindow other(1);
    LHandler dialog(nullptr);
    mLoop.RunModal(&dialog);  // no modal window yet: no session
    EXPECT_TRUE(mWindows.mBegun.empty());
    mWindows.mOrder = {&modal, &other};
    // The loop looks up the front modal window in every step, but three steps with the same window
    // must begin a single session.
    for (int i = 0; i < 3; ++i)
        mLoop.RunModal(&dialog);
    EXPECT_EQ(mWindows.mBegun, (std::vector<LHandler*>{&modal.mWindow}));
    mLoop.EndModalSession(&other.mWindow);  // had none
    EXPECT_TRUE(mWindows.mEnded.empty());
    mLoop.EndModalSession(&modal.mWindow);
    // The second call finds no session left and must not reach the window layer, so mEnded keeps
    // one entry.
    mLoop.EndModalSession(&modal.mWindow);
    EXPECT_EQ(mWindows.mEnded, (std::vector<LHandler*>{&modal.mWindow}));
    // The window is still in front, so the first step after the end begins a new session for it.
    mLoop.RunModal(&dialog);  // shown again
    EXPECT_EQ(mWindows.mBegun.size(), 2u);
    mWindows.mOrder.clear();
}

// Release is sent to the pane that loses the capture, with the mouse as sender. The first
// SetCapture has nobody to release, and null releases the current pane without naming a new one.
TEST_F(MainLoopTest, NewCaptureReleasesTheOldOne)
{
    Recorder first, second;
    mLoop.SetCapture(&first);
    EXPECT_EQ(mMouse.mCapture, &first);
    EXPECT_TRUE(first.mGot.empty());
    mLoop.SetCapture(&second);
    EXPECT_EQ(mMouse.mCapture, &second);
    EXPECT_TRUE(first.Got1(LMouse_Release, &mMouse));
    mLoop.SetCapture(&second);  // the same pane again: nothing
    EXPECT_TRUE(second.mGot.empty());
    mLoop.SetCapture(nullptr);
    EXPECT_EQ(mMouse.mCapture, nullptr);
    EXPECT_TRUE(second.Got1(LMouse_Release, &mMouse));
}

TEST_F(MainLoopTest, ModalStepReleasesACaptureOutsideTheFrontModalWindow)
{
    ShortSteps();
    FakeWindow modal(LMainLoopWindows::kModalKind);
    Recorder outside;
    // Its next is the window's frame. A pane belongs to the modal window when its chain reaches
    // that frame, and the frame itself counts as inside.
    Recorder inside(&modal.mFrame);  // a pane of the modal window
    struct Case {
        const char* mName;
        bool mModalInFront;
        Recorder* mCapture;
        bool mReleased;
    };
    const Case cases[] = {
        {"pane outside the modal window", true, &outside, true},
        {"pane inside the modal window", true, &inside, false},
        {"the modal window's frame", true, &modal.mFrame, false},
        {"no modal window in front", false, &outside, false},
    };
    LHandler dialog(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        mWindows.mOrder.clear();
        if (c.mModalInFront)
            mWindows.mOrder = {&modal};
        c.mCapture->mGot.clear();
        // Stored directly in the fake and not through SetCapture, so the set-up itself sends no
        // release.
        mMouse.mCapture = c.mCapture;
        mLoop.RunModal(&dialog);
        EXPECT_EQ(mMouse.mCapture, c.mReleased ? nullptr : c.mCapture);
        EXPECT_EQ(c.mCapture->Got1(LMouse_Release, &mMouse), c.mReleased);
    }
    mWindows.mOrder.clear();
}

// The order of precedence is a drag, the capture, the front modal window, the window under the
// mouse, and last the application. The cases overlap on purpose: the capture case also shows the
// modal window, and the drag case also has a capture.
TEST_F(MainLoopTest, CursorPollAsksWhoeverHasTheMouse)
{
    // Front to back: the modal dialog (when shown), A, panel P, B. A and B are ordinary
    // windows; B lies partly behind A.
    FakeWindow modal(LMainLoopWindows::kModalKind, 500, 500, 600, 600);
    FakeWindow a(1, 0, 0, 100, 100);
    FakeWindow panel(2, 200, 0, 300, 100);
    // The point (120, 120) lies over B alone. A is the front-most window of their kind, so B is
    // not asked and the question goes to the application.
    FakeWindow b(1, 50, 50, 150, 150);
    Recorder capture;
    enum Who { kNobody, kCapture, kModal, kA, kPanel, kApp };
    struct Case {
        const char* mName;
        i32 mX, mY;
        bool mModalShown;
        bool mCaptured;
        bool mDragOver;
        Who mAsked;
    };
    const Case cases[] = {
        {"a drag over a view", 10, 10, false, true, true, kNobody},
        {"a capture", 10, 10, true, true, false, kCapture},
        {"a modal window in front", 10, 10, true, false, false, kModal},
        {"the front-most ordinary window", 10, 10, false, false, false, kA},
        {"an ordinary window behind another", 120, 120, false, false, false, kApp},
        {"a panel", 250, 50, false, false, false, kPanel},
        {"no window", 1000, 1000, false, false, false, kApp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        modal.mVisible = c.mModalShown;
        mWindows.mOrder = {&modal, &a, &panel, &b};
        mWindows.mDragOver = c.mDragOver;
        mWindows.mLeaves = 0;
        mMouse.mCapture = c.mCaptured ? &capture : nullptr;
        // CursorPoll is called directly here, without a pump pass to copy the location from the
        // window layer, so the position is set in the mouse itself.
        mMouse.mX = c.mX;
        mMouse.mY = c.mY;
        for (Recorder* r : {&capture, &modal.mFrame, &a.mFrame, &panel.mFrame, &b.mFrame, &mApp})
            r->mGot.clear();

        mLoop.CursorPoll();

        EXPECT_EQ(capture.Got1(LMouse_Cursor, &mMouse), c.mAsked == kCapture);
        EXPECT_EQ(modal.mFrame.Got1(LWindow_Cursor, &modal.mWindow), c.mAsked == kModal);
        EXPECT_EQ(a.mFrame.Got1(LWindow_Cursor, &a.mWindow), c.mAsked == kA);
        EXPECT_EQ(panel.mFrame.Got1(LWindow_Cursor, &panel.mWindow), c.mAsked == kPanel);
        EXPECT_TRUE(b.mFrame.mGot.empty());
        EXPECT_EQ(mApp.Got1(LMouse_Cursor, &mMouse), c.mAsked == kApp);
        // The mouse counts as having left only when the application is asked, not when a capture,
        // a window or a drag has it.
        EXPECT_EQ(mWindows.mLeaves, c.mAsked == kApp ? 1 : 0);
        if (c.mAsked == kNobody) {
            EXPECT_TRUE(mApp.mGot.empty() && capture.mGot.empty());
        }
    }
    mWindows.mOrder.clear();
}

// A key window that is not the framework's gives null, while having none gives the application.
// For a framework window the target comes from its frame, then the frame itself, and the window
// only if it has no frame.
TEST_F(MainLoopTest, MenuTargetFollowsTheKeyWindow)
{
    Recorder frame, target, other;
    LHandler withFrame(&frame);
    LHandler withoutFrame(nullptr);
    struct Case {
        const char* mName;
        bool mHasKey;
        LHandler* mKey;
        LHandler* mTarget;
        LHandler* mExpected;
    };
    const Case cases[] = {
        {"no key window", false, nullptr, nullptr, &mApp},
        {"a key window not the framework's", true, nullptr, nullptr, nullptr},
        {"a key window without a frame", true, &withoutFrame, nullptr, &withoutFrame},
        {"a frame whose focused pane has a target", true, &withFrame, &target, &target},
        {"a frame without a target", true, &withFrame, nullptr, &frame},
    };
    for (const Case& c : cases) {
        mWindows.mHasKey = c.mHasKey;
        mWindows.mKey = c.mKey;
        mWindows.mTargetFrame = &frame;
        mWindows.mTarget = c.mTarget;
        EXPECT_EQ(mLoop.MenuTarget(), c.mExpected) << c.mName;
    }
    // mHasKey and mKey still hold the last case's key window, so the application comes back here
    // because the window layer is gone.
    mLoop.SetWindows(nullptr);
    EXPECT_EQ(mLoop.MenuTarget(), &mApp) << "no window layer";
}

TEST_F(MainLoopTest, QuitAndUpdateGoThroughTheDelegateAndAnUnvetoedQuitClearsPending)
{
    mLoop.Quit();  // no delegate: nothing
    FakeDelegate delegate;
    mLoop.SetDelegate(&delegate);
    mLoop.Quit();
    mLoop.RequestUpdate();
    EXPECT_EQ(delegate.mTerminates, 1);
    EXPECT_EQ(delegate.mUpdates, 1);
    // The delegate is a local that ends before the loop does, so the loop must let go of it first.
    mLoop.SetDelegate(nullptr);

    // The application vetoes by consuming the event, which then does not come back to the loop,
    // and pending stays set. Not consumed, it runs through the chain and its sender, the loop,
    // clears pending.
    for (bool veto : {true, false}) {
        mApp.mConsume = veto;
        mApp.mGot.clear();
        mLoop.SetQuitPending(true);
        DispatchEvent(LEvent::Make(CMainLoopBase_Quit, &mLoop, mLoop.Next()));
        EXPECT_TRUE(mApp.Got1(CMainLoopBase_Quit, &mLoop));
        EXPECT_EQ(mLoop.IsQuitPending(), veto) << (veto ? "vetoed" : "not vetoed");
    }
}

TEST_F(MainLoopTest, PumpDeliversWheelMovementInWholePixels)
{
    FakeWindow window(1, 0, 0, 100, 100);
    struct Event {
        f64 mDx, mDy;
        bool mPrecise;
    };
    struct Case {
        const char* mName;
        std::vector<Event> mEvents;
        bool mWindowGone;
        bool mDelivered;
        i32 mDx, mDy;
    };
    const Case cases[] = {
        {"two precise 0.6 pixel events", {{0, 0.6, true}, {0, 0.6, true}}, false, false, 0, 0},
        {"one line", {{0, 1.0, false}}, false, true, 0, 20},
        {"one line left", {{-1.0, 0, false}}, false, true, -20, 0},
        {"precise pixels add up truncated", {{0, 3.7, true}, {0, 2.6, true}}, false, true, 0, 5},
        {"the window closed meanwhile", {{0, 1.0, false}}, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        mWindows.mOrder = {&window};
        window.mFrame.mGot.clear();
        mMouse.mWheelCount = 0;
        u32 modifiers = 0x20000;
        i32 x = 11;
        for (const Event& e : c.mEvents)  // the first event's point and modifiers count
            mLoop.OnScrollWheel(&window.mWindow, x++, 22, modifiers++, e.mDx, e.mDy, e.mPrecise);
        // The window goes away between the event and the pass, so the movement already collected
        // for it must be dropped.
        if (c.mWindowGone)
            mWindows.mOrder.clear();
        // The wheel goes first in a pass, then the timers: this one ends the run.
        Owner owner;
        owner.mOnExpire = [](LTimer*) { QuitMain(); };
        LTimer marker(&owner);
        marker.Start(0);
        ASSERT_TRUE(RunMainBoxed());

        EXPECT_EQ(window.mFrame.Got1(LWindow_Wheel, &window.mWindow), c.mDelivered);
        // Several events before a pass are delivered as one movement. mLocationOk stays false, so
        // no cursor event adds to what the frame records.
        EXPECT_EQ(mMouse.mWheelCount, c.mDelivered ? 1 : 0);
        if (c.mDelivered) {
            EXPECT_EQ(mMouse.mWheel.mX, 11);
            EXPECT_EQ(mMouse.mWheel.mY, 22);
            EXPECT_EQ(mMouse.mWheel.mModifiers, 0x20000u);
            EXPECT_EQ(mMouse.mWheel.mDx, c.mDx);
            EXPECT_EQ(mMouse.mWheel.mDy, c.mDy);
        }
    }
    mWindows.mOrder.clear();
}

// Events come about 2 ms apart, while the pump waits at least 10 ms. If each event put the pump
// off again, it would not run until they stopped, and the run ends with the last one.
TEST_F(MainLoopTest, WheelEventsComingFasterThanThePumpAreDeliveredWhileTheyKeepComing)
{
    FakeWindow window(1, 0, 0, 100, 100);
    mWindows.mOrder = {&window};
    constexpr int kEvents = 100;
    struct Feeder {
        CMacMainLoop* mLoop;
        FakeWindow* mWindow;
        PlatformRunLoopTimer* mTimer = nullptr;
        int mFed = 0;
    } feeder{&mLoop, &window};
    PlatformRunLoopTimer feed(
        [](void* f) {
            auto* self = static_cast<Feeder*>(f);
            self->mLoop->OnScrollWheel(&self->mWindow->mWindow, 1, 1, 0, 0, 1.0, true);
            if (++self->mFed < kEvents)
                self->mTimer->ArmIn(2);
            else
                QuitMain();
        },
        &feeder);
    // The callback arms the timer again through this pointer, so it must be set before the first
    // ArmIn.
    feeder.mTimer = &feed;
    feed.Attach(PlatformRunLoop::Main());
    feed.ArmIn(0);
    ASSERT_TRUE(RunMainBoxed());
    ASSERT_FALSE(window.mFrame.mGot.empty()) << "no wheel delivery while the events came";
    EXPECT_EQ(window.mFrame.mGot[0].mName, LWindow_Wheel);
    mWindows.mOrder.clear();
}

}  // namespace

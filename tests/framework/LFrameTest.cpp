// Frames and their children on Qt's offscreen platform, with real Qt events where the window
// system delivers them: the state operations a frame passes down (a table on recording panes),
// a new child brought to its frame's state, the focus (the first pane when the window shows,
// Tab and Shift-Tab in reading order, a nested frame wrapping among its own children, a click
// on a pane or on the background, hidden and destroyed holders), events reaching the pane under
// the mouse (nested frames too), the hovered pane, the window's menu set installed while it is
// active, the close command, child frames and children deleted with their frame, and a
// floating panel handing on what it does not take to the document window in front.

#include "framework/CMacMainLoop.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LMenuSet.h"
#include "framework/LStdCmds.h"
#include "framework/LWindow.h"
#include "framework/LWindowMgr.h"
#include "framework/native/MWindowView.h"
#include "platform/PlatformWindow.h"
#include "platform/PlatformWindowQt.h"
#include "tests/framework/FrameTestSupport.h"
#include "tests/support/WindowTestEnvironment.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using testsupport::ProcessEvents;
using testsupport::ProcessFor;
using testsupport::ProcessUntil;

// A nested frame's template: its one pane fills it.
const TestLayout kFill{"FRAMEFILL", "x = 1", "pp(0, 0, 0, 40, 20)", "pp(x, 0, 0, w(0), h(0))"};

auto* const gResources = testing::AddGlobalTestEnvironment(new FrameResources({kFill}));
auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

constexpr u32 kResizableStyle = 9;
constexpr u32 kUndecoratedStyle = 5;
constexpr int kSettleMs = MWindowView::kFirstMouseMs + 50;

QWindow* Handle(LFrame& frame)
{
    return PlatformWindowAccess::Widget(frame.Window()->Native())->windowHandle();
}

// A point of the frame's content in the coordinates of its window (below a menu bar).
QPoint InWindow(LFrame& frame, int x, int y)
{
    QWidget* content = PlatformWindowAccess::ContentWidget(frame.Window()->Native());
    return content->mapTo(content->window(), QPoint(x, y));
}

// Shows the window frame at content and waits until it is key and settled for clicks.
void ShowKey(LFrame& frame, const CLRect& content = {100, 100, 400, 300})
{
    frame.SetWindowBounds(content, nullptr);
    frame.Show();
    ASSERT_TRUE(ProcessUntil([&] { return frame.Window()->Native()->IsKey(); }));
    ProcessFor(kSettleMs);
}

// A pane that takes the focus (its ring inside), optionally on a click.
void TakesFocus(FramePane& pane, bool onClick = false)
{
    pane.SetState(LPane::kOpTakeFocusRingInside);
    if (onClick)
        pane.SetState(LPane::kOpFocusOnClick);
}

class LFrameTest : public ::testing::Test {
protected:
    void TearDown() override { ProcessEvents(); }
};

// The ops a child hears when its frame gets one; the frame is shown, enabled, on a shown and
// active window before the steps. Each row: what is done to the frame before (its ops reach
// the child too, but are not recorded), the op, and what the child then hears.
TEST_F(LFrameTest, AFramePassesItsStateDownToItsChildren)
{
    struct Case {
        const char* mWhat;
        std::vector<u32> mBefore;
        u32 mOp;
        std::vector<u32> mHeard;
        bool mOwnBackground = false;
    };
    const Case cases[] = {
        {"hidden: the window is gone for the children", {}, LPane::kOpHide, {LPane::kOpWindowHidden}},
        {"shown again", {LPane::kOpHide}, LPane::kOpShow, {LPane::kOpWindowShown}},
        {"the window hides", {}, LPane::kOpWindowHidden, {LPane::kOpWindowHidden}},
        {"the window hides while the frame is hidden: nothing new", {LPane::kOpHide},
         LPane::kOpWindowHidden, {}},
        {"disabled: the window is inactive for the children", {}, LPane::kOpDisable,
         {LPane::kOpWindowInactive}},
        {"enabled again", {LPane::kOpDisable}, LPane::kOpEnable, {LPane::kOpWindowActive}},
        {"the window deactivates", {}, LPane::kOpWindowInactive, {LPane::kOpWindowInactive}},
        {"the window deactivates while disabled: nothing new", {LPane::kOpDisable},
         LPane::kOpWindowInactive, {}},
        {"the window activates while disabled: nothing new",
         {LPane::kOpDisable, LPane::kOpWindowInactive}, LPane::kOpWindowActive, {}},
        {"inactive: inactive by container for the children", {}, LPane::kOpInactive,
         {LPane::kOpInactiveByContainer}},
        {"active again", {LPane::kOpInactive}, LPane::kOpActive, {LPane::kOpActiveByContainer}},
        {"inactive while inactive by container: nothing new", {LPane::kOpInactiveByContainer},
         LPane::kOpInactive, {}},
        {"inactive by container", {}, LPane::kOpInactiveByContainer,
         {LPane::kOpInactiveByContainer}},
        {"inactive by container while inactive: nothing new", {LPane::kOpInactive},
         LPane::kOpInactiveByContainer, {}},
        {"active by container while inactive: still inactive",
         {LPane::kOpInactive, LPane::kOpInactiveByContainer}, LPane::kOpActiveByContainer, {}},
        {"the window becomes key", {}, LPane::kOpWindowKey, {LPane::kOpWindowKey}},
        {"the window stops being key", {LPane::kOpWindowKey}, LPane::kOpWindowNotKey,
         {LPane::kOpWindowNotKey}},
        {"the container moved", {}, LPane::kOpContainerChanged, {LPane::kOpContainerChanged}},
        {"an enclosing background changed", {}, LPane::kOpBackgroundChanged,
         {LPane::kOpBackgroundChanged}},
        {"an enclosing background changed under the frame's own", {},
         LPane::kOpBackgroundChanged, {}, true},
        {"lay out again", {}, LPane::kOpLayOutAgain, {LPane::kOpLayOutAgain}},
        {"a plain flag of the frame's own", {}, LPane::kOpFocusOnClick, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        LFrame frame(gApplication, nullptr, ChildSpec());
        FramePane child(frame, "child");
        frame.SetState(LPane::kOpWindowShown);
        frame.SetState(LPane::kOpWindowActive);
        ASSERT_TRUE(child.HasFlags(LPane::kWindowShown | LPane::kWindowActive));
        if (c.mOwnBackground) {
            LThemeColorRef grey;
            SetGreyColor(grey, 3);
            frame.SetBackColor(grey);
            ASSERT_TRUE(frame.HasFlags(LPane::kOwnBackground));
        }
        for (u32 op : c.mBefore)
            frame.SetState(op);
        child.mOps.clear();
        frame.SetState(c.mOp);
        EXPECT_EQ(child.mOps, c.mHeard);
    }
}

TEST_F(LFrameTest, ANewChildIsBroughtToItsFramesStateAndAGrandchildStaysWithItsOwnFrame)
{
    LFrame frame(gApplication, nullptr, ChildSpec());
    for (u32 op : {LPane::kOpWindowShown, LPane::kOpWindowActive, LPane::kOpWindowKey,
                   LPane::kOpInactive})
        frame.SetState(op);
    LFrame nested(&frame, &frame, ChildSpec());
    // With a template the nested frame defers its layout for the new child; the child is
    // still its own, not the enclosing frame's.
    nested.SetLayout(FrameResources::Layout("FRAMEFILL"));
    FramePane child(nested, "child");
    constexpr u32 kBrought = LPane::kWindowShown | LPane::kWindowActive | LPane::kWindowKey |
                             LPane::kInactiveByContainer;
    EXPECT_EQ(nested.Flags() & kBrought, kBrought);
    EXPECT_EQ(child.Flags() & kBrought, kBrought);
    EXPECT_EQ(frame.Children().Front(), &nested);
    EXPECT_EQ(SSListOf<LPane>::Next(&nested), nullptr) << "the grandchild is not the frame's";
    EXPECT_EQ(nested.Children().Front(), &child);

    // A frame that is not shown brings nothing of the window to a new child.
    LFrame hidden(gApplication, nullptr, ChildSpec());
    hidden.SetState(LPane::kOpWindowShown);
    hidden.SetState(LPane::kOpDisable);
    hidden.SetState(LPane::kOpWindowActive);
    FramePane late(hidden, "late");
    EXPECT_TRUE(late.HasFlags(LPane::kWindowShown));
    EXPECT_FALSE(late.HasFlags(LPane::kWindowActive)) << "the frame is disabled";
}

// Panes z, x and y read in that order (z left of x in the top row, y below); the first one
// takes the focus when the window shows, Tab and Shift-Tab move it and wrap around.
TEST_F(LFrameTest, TheFocusMovesInReadingOrderWithTabAndShiftTab)
{
    UpwardLog log;
    LFrame frame(&log, nullptr, WindowSpec(kResizableStyle));
    FramePane x(frame, "x");
    FramePane y(frame, "y");
    FramePane z(frame, "z");
    FramePane plain(frame, "plain"); // takes no focus
    x.SetRect({120, 10, 200, 30});
    y.SetRect({10, 50, 200, 70});
    z.SetRect({10, 10, 100, 30});
    plain.SetRect({10, 90, 200, 110});
    for (FramePane* pane : {&x, &y, &z})
        TakesFocus(*pane);
    ShowKey(frame);
    EXPECT_EQ(frame.FocusHolder(), &z);
    EXPECT_TRUE(z.HasFlags(LPane::kFocused | LPane::kRingShown));
    EXPECT_EQ(frame.GetTarget(), &z);

    struct Step {
        Qt::KeyboardModifiers mModifiers;
        FramePane* mHolder;
    };
    const Step steps[] = {{Qt::NoModifier, &x}, {Qt::NoModifier, &y}, {Qt::NoModifier, &z},
                          {Qt::ShiftModifier, &y}, {Qt::ShiftModifier, &x}};
    for (const Step& s : steps) {
        FramePane* before = static_cast<FramePane*>(frame.FocusHolder());
        QTest::keyClick(Handle(frame), Qt::Key_Tab, s.mModifiers);
        ProcessEvents();
        EXPECT_EQ(frame.FocusHolder(), s.mHolder) << "from " << before->mName;
        EXPECT_TRUE(s.mHolder->HasFlags(LPane::kFocused | LPane::kRingShown));
        EXPECT_FALSE(before->HasFlags(LPane::kFocused));
    }
    EXPECT_EQ(x.Count("LKeyboard_Down"), 1) << "the key went to the holder first";

    // A hidden pane is skipped, and hiding the holder leaves the frame without one.
    y.SetState(LPane::kOpHide);
    QTest::keyClick(Handle(frame), Qt::Key_Tab);
    EXPECT_EQ(frame.FocusHolder(), &z);
    z.SetState(LPane::kOpHide);
    EXPECT_EQ(frame.FocusHolder(), nullptr);
    EXPECT_EQ(frame.GetTarget(), &frame);
}

// A nested frame steps among its own children; with no other child to go to, Tab goes on to
// the enclosing frame. Entered from the edge, it gives the focus to its first pane (its last
// backwards).
TEST_F(LFrameTest, TabInANestedFrameWrapsAmongItsChildrenAndLeavesWhenNoneElseCanTakeIt)
{
    UpwardLog log;
    LFrame frame(&log, nullptr, WindowSpec(kResizableStyle));
    FramePane before(frame, "before");
    LFrame nested(&frame, &frame, ChildSpec());
    FramePane after(frame, "after");
    FramePane n1(nested, "n1");
    FramePane n2(nested, "n2");
    before.SetRect({10, 10, 100, 30});
    nested.SetRect({10, 40, 200, 100});
    after.SetRect({10, 110, 100, 130});
    n1.SetRect({5, 5, 80, 25});
    n2.SetRect({90, 5, 180, 25});
    for (FramePane* pane : {&before, &after, &n1, &n2})
        TakesFocus(*pane);
    ShowKey(frame);
    ASSERT_EQ(frame.FocusHolder(), &before);

    QTest::keyClick(Handle(frame), Qt::Key_Tab);
    EXPECT_EQ(frame.FocusHolder(), &nested);
    EXPECT_EQ(nested.FocusHolder(), &n1);
    EXPECT_TRUE(n1.HasFlags(LPane::kFocused | LPane::kRingShown));
    EXPECT_EQ(frame.GetTarget(), &n1);
    QTest::keyClick(Handle(frame), Qt::Key_Tab);
    EXPECT_EQ(nested.FocusHolder(), &n2);
    QTest::keyClick(Handle(frame), Qt::Key_Tab);
    EXPECT_EQ(nested.FocusHolder(), &n1) << "wraps among its own";
    EXPECT_EQ(frame.FocusHolder(), &nested);

    // With n2 out of reach, Tab from n1 leaves the nested frame.
    n2.SetState(LPane::kOpDisable);
    QTest::keyClick(Handle(frame), Qt::Key_Tab);
    EXPECT_EQ(frame.FocusHolder(), &after);
    EXPECT_FALSE(n1.HasFlags(LPane::kFocused));
    // Backwards into it: its last pane that can take the focus.
    n2.SetState(LPane::kOpEnable);
    QTest::keyClick(Handle(frame), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(frame.FocusHolder(), &nested);
    EXPECT_EQ(nested.FocusHolder(), &n2);
}

TEST_F(LFrameTest, AClickFocusesAPaneAndAClickOnTheBackgroundUnfocusesEveryPane)
{
    UpwardLog log;
    LFrame frame(&log, nullptr, WindowSpec(kResizableStyle));
    FramePane first(frame, "first");
    LFrame nested(&frame, &frame, ChildSpec());
    FramePane inner(nested, "inner");
    FramePane second(nested, "second");
    first.SetRect({10, 10, 100, 30});
    nested.SetRect({10, 50, 200, 120});
    inner.SetRect({10, 10, 100, 30});
    second.SetRect({110, 10, 180, 30});
    TakesFocus(first, true);
    TakesFocus(inner, true);
    TakesFocus(second, true);
    ShowKey(frame);
    ASSERT_EQ(frame.FocusHolder(), &first);

    QTest::mouseClick(Handle(frame), Qt::LeftButton, {}, InWindow(frame, 30, 70));
    ProcessEvents();
    EXPECT_EQ(inner.Count("LMouse_Click"), 1);
    EXPECT_EQ(frame.FocusHolder(), &nested);
    EXPECT_EQ(nested.FocusHolder(), &inner);
    EXPECT_TRUE(inner.HasFlags(LPane::kFocused | LPane::kRingShown));
    EXPECT_FALSE(first.HasFlags(LPane::kFocused));

    // The nested frame's second pane, clicked twice: the focus stays there.
    second.mOps.clear();
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(Handle(frame), Qt::LeftButton, {}, InWindow(frame, 150, 70));
        ProcessEvents();
        EXPECT_EQ(nested.FocusHolder(), &second);
        EXPECT_TRUE(second.HasFlags(LPane::kFocused));
        EXPECT_FALSE(inner.HasFlags(LPane::kFocused));
    }
    EXPECT_EQ(std::count(second.mOps.begin(), second.mOps.end(), u32(LPane::kOpUnfocus)), 0)
        << "a pane asking again keeps the focus";

    // The background: no pane takes the click, the window frame drops the focus.
    QTest::mouseClick(Handle(frame), Qt::LeftButton, {}, InWindow(frame, 250, 180));
    ProcessEvents();
    EXPECT_EQ(frame.FocusHolder(), nullptr);
    EXPECT_FALSE(inner.HasFlags(LPane::kFocused));
    EXPECT_FALSE(first.HasFlags(LPane::kFocused));
    EXPECT_EQ(frame.GetTarget(), &frame);

    // Nearest to a point: the pane closest to it takes the focus.
    EXPECT_TRUE(frame.FocusNearest({50, 5}));
    EXPECT_EQ(frame.FocusHolder(), &first);
    EXPECT_TRUE(frame.FocusNearest({40, 140}));
    EXPECT_EQ(nested.FocusHolder(), &inner);
}

// A window frame whose next handler is another window's frame: its focus requests go on past
// that frame, which keeps its own holder.
TEST_F(LFrameTest, AFocusRequestFromAnotherWindowIsPassedOn)
{
    UpwardLog log;
    LFrame document(&log, nullptr, WindowSpec(kResizableStyle));
    FramePane field(document, "field");
    field.SetRect({10, 10, 100, 30});
    TakesFocus(field);
    ShowKey(document);
    ASSERT_EQ(document.FocusHolder(), &field);
    LFrameSpec spec;
    spec.Init(LFrameSpec::kFloatingPanel, new LPanelStyle(3, 0));
    LFrame panel(&document, nullptr, spec);
    EXPECT_EQ(document.ChildFrames().Front(), &panel);
    FramePane box(panel, "box");
    box.SetRect({10, 10, 100, 30});
    TakesFocus(box);
    panel.SetWindowBounds({450, 100, 600, 250}, nullptr);
    box.RequestFocus(false, true);
    EXPECT_EQ(panel.FocusHolder(), &box);
    EXPECT_EQ(document.FocusHolder(), &field);
    EXPECT_TRUE(field.HasFlags(LPane::kFocused));
    EXPECT_EQ(log.Count("LPane_ReqFocus", &panel), 1);
}

// Clicks, context clicks, wheel movements and background presses go from the mouse to the pane
// under it, through nested frames; an inactive pane is passed over; the frame takes what hits
// no child.
TEST_F(LFrameTest, MouseEventsReachThePaneUnderTheMouse)
{
    UpwardLog log;
    LFrame frame(&log, nullptr, WindowSpec(kResizableStyle));
    FramePane left(frame, "left");
    LFrame nested(&frame, &frame, ChildSpec());
    FramePane inner(nested, "inner");
    FramePane covered(frame, "covered");
    FramePane over(frame, "over"); // made later: on top
    left.SetRect({10, 10, 100, 60});
    nested.SetRect({120, 10, 280, 150});
    inner.SetRect({20, 20, 100, 60});
    covered.SetRect({10, 100, 100, 150});
    over.SetRect({50, 100, 100, 150});
    ShowKey(frame);

    struct Case {
        int mX, mY;
        FramePane* mPane; // null: none of them
    };
    const Case cases[] = {
        {20, 20, &left},
        {150, 40, &inner},  // 30, 30 inside the nested frame
        {130, 20, nullptr}, // the nested frame's own background
        {20, 120, &covered},
        {60, 120, &over},   // where both are, the later one
        {250, 250, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mX << ", " << c.mY);
        for (FramePane* p : {&left, &inner, &covered, &over})
            p->mEvents.clear();
        QTest::mouseClick(Handle(frame), Qt::LeftButton, {}, InWindow(frame, c.mX, c.mY));
        QTest::mouseClick(Handle(frame), Qt::RightButton, {}, InWindow(frame, c.mX, c.mY));
        ProcessEvents();
        for (FramePane* p : {&left, &inner, &covered, &over}) {
            const int expected = p == c.mPane ? 1 : 0;
            EXPECT_EQ(p->Count("LMouse_Click"), expected) << p->mName;
            EXPECT_EQ(p->Count("LMouse_Context"), expected) << p->mName;
        }
    }

    // The wheel (as the main loop's pump delivers it) and a background press likewise.
    gMouse->SetLocation(frame.GetWindowRect().mLeft + 60, frame.GetWindowRect().mTop + 30);
    DispatchEvent(LEvent::Make(LWindow_Wheel, frame.Window(), &frame));
    DispatchEvent(LEvent::Make(LWindow_Bkgnd, frame.Window(), &frame));
    EXPECT_EQ(left.Count("LMouse_Wheel"), 1);
    EXPECT_EQ(left.Count("LMouse_Bkgnd"), 1);

    // An inactive pane is passed over: the click is the frame's.
    over.SetState(LPane::kOpInactive);
    over.mEvents.clear();
    covered.mEvents.clear();
    QTest::mouseClick(Handle(frame), Qt::LeftButton, {}, InWindow(frame, 60, 120));
    ProcessEvents();
    EXPECT_EQ(over.Count("LMouse_Click"), 0);
    EXPECT_EQ(covered.Count("LMouse_Click"), 1);
}

// The cursor question goes to the pane under the mouse; the pane the mouse leaves is told
// once, also when the mouse leaves every window, and a pane that goes is forgotten.
TEST_F(LFrameTest, ThePaneUnderTheMouseIsToldWhenTheMouseLeavesIt)
{
    UpwardLog log;
    LFrame frame(&log, nullptr, WindowSpec(kResizableStyle));
    FramePane a(frame, "a");
    auto b = std::make_unique<FramePane>(frame, "b");
    a.SetRect({10, 10, 100, 60});
    b->SetRect({120, 10, 200, 60});
    ShowKey(frame);
    const CLRect content = frame.GetWindowRect();
    auto moveTo = [&](int x, int y) {
        gMouse->SetLocation(content.mLeft + x, content.mTop + y);
        DispatchEvent(LEvent::Make(LWindow_Cursor, frame.Window(), &frame));
    };
    moveTo(20, 20);
    EXPECT_EQ(LFrame::HoveredPane(), &a);
    moveTo(30, 30);
    EXPECT_EQ(a.Count("LMouse_Leave"), 0);
    moveTo(130, 20);
    EXPECT_EQ(LFrame::HoveredPane(), b.get());
    EXPECT_EQ(a.Count("LMouse_Leave"), 1);
    moveTo(250, 250);
    EXPECT_EQ(LFrame::HoveredPane(), &frame);
    EXPECT_EQ(b->Count("LMouse_Leave"), 1);
    // Over no window: the cursor poll tells the hovered pane.
    gMouse->SetLocation(content.mLeft - 50, content.mTop - 50);
    gMainLoop->CursorPoll();
    EXPECT_EQ(LFrame::HoveredPane(), nullptr);
    EXPECT_EQ(log.Count("LMouse_Leave"), 1) << "the frame let it pass";

    moveTo(130, 20);
    ASSERT_EQ(LFrame::HoveredPane(), b.get());
    b->SetState(LPane::kOpTakeFocusRingInside);
    b->RequestFocus(false, true);
    ASSERT_EQ(frame.FocusHolder(), b.get());
    b.reset();
    EXPECT_EQ(LFrame::HoveredPane(), nullptr);
    EXPECT_EQ(frame.FocusHolder(), nullptr);
    EXPECT_EQ(frame.Children().Front(), &a);
    EXPECT_EQ(SSListOf<LPane>::Next(&a), nullptr);
}

// The set window's menus join the menu bar while the window is active, and stay while a modal
// dialog is in front of it.
TEST_F(LFrameTest, TheWindowsMenuSetIsInstalledWhileTheWindowIsActive)
{
    UpwardLog log;
    LFrameSpec spec;
    auto* set = new LMenuSet(&log, "APPW");
    spec.InitOwned(LFrameSpec::kOrdinaryWindow, new LWindowStyle(kResizableStyle), set);
    auto frame = std::make_unique<LFrame>(&log, nullptr, spec);
    ASSERT_EQ(frame->WindowMenuSet(), set);
    LMenuBar* bar = LMenuBar::Current();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->FindMenu("SET"), nullptr);

    ShowKey(*frame);
    ASSERT_TRUE(ProcessUntil([&] { return set->IsInstalled(); }));
    EXPECT_NE(bar->FindMenu("SET"), nullptr);
    EXPECT_GE(log.Count("LFrame_Activate"), 1);
    EXPECT_TRUE(frame->HasFlags(LPane::kWindowActive));

    // Another window comes to the front: the set leaves the bar.
    UpwardLog otherLog;
    LFrame other(&otherLog, nullptr, WindowSpec(kResizableStyle));
    ShowKey(other, {450, 100, 650, 300});
    ASSERT_TRUE(ProcessUntil([&] { return !set->IsInstalled(); }));
    EXPECT_EQ(bar->FindMenu("SET"), nullptr);
    EXPECT_GE(log.Count("LFrame_Deactivate"), 1);
    EXPECT_FALSE(frame->HasFlags(LPane::kWindowActive));

    // While a modal dialog is in front, deactivation keeps it.
    DispatchEvent(LEvent::Make(LWindow_Activate, frame->Window(), frame.get()));
    ASSERT_TRUE(set->IsInstalled());
    UpwardLog dialogLog;
    LFrame dialog(&dialogLog, nullptr, WindowSpec(0, LFrameSpec::kModalDialog));
    dialog.SetWindowBounds({200, 200, 300, 260}, nullptr);
    dialog.Show();
    ASSERT_TRUE(ProcessUntil([&] { return dialog.Window()->IsVisible(); }));
    DispatchEvent(LEvent::Make(LWindow_Deativate, frame->Window(), frame.get()));
    EXPECT_TRUE(set->IsInstalled());
    dialog.Hide();
    DispatchEvent(LEvent::Make(LWindow_Deativate, frame->Window(), frame.get()));
    EXPECT_FALSE(set->IsInstalled());

    // The set goes with the window, installed or not.
    DispatchEvent(LEvent::Make(LWindow_Activate, frame->Window(), frame.get()));
    frame.reset();
    EXPECT_EQ(bar->FindMenu("SET"), nullptr);
}

// A window with a close box serves "LStdCmd_Close": the command asks the owner, and closes
// (hides) the window when the owner lets it pass; the close box asks the same way.
TEST_F(LFrameTest, TheCloseCommandAndTheCloseBoxAskTheOwnerAndHideTheWindow)
{
    LMenuBar* bar = LMenuBar::Current();
    ASSERT_NE(bar, nullptr);
    UpwardLog log;
    LFrame frame(&log, nullptr, WindowSpec(kResizableStyle));
    FramePane pane(frame, "pane");
    pane.SetRect({10, 10, 100, 30});
    TakesFocus(pane);
    ShowKey(frame);
    ASSERT_EQ(frame.GetTarget(), &pane);

    // The refresh starts at the focused pane and reaches the frame.
    bar->Refresh(frame.GetTarget());
    LMenuItem* close = bar->FindItemByCommand(LStdCmd_Close);
    ASSERT_NE(close, nullptr) << "enabled";
    EXPECT_STREQ(close->Text().CStr(), "Close");

    // The owner takes it: the window stays.
    log.mTake = {"LFrame_Close"};
    EXPECT_TRUE(bar->ChooseByCommand(LStdCmd_Close, frame.GetTarget()));
    EXPECT_EQ(log.Count("LFrame_Close"), 1);
    EXPECT_TRUE(frame.Window()->IsVisible());
    // The owner lets it pass: the frame hides.
    log.mTake.clear();
    EXPECT_TRUE(bar->ChooseByCommand(LStdCmd_Close, frame.GetTarget()));
    EXPECT_FALSE(frame.Window()->IsVisible());
    EXPECT_FALSE(frame.HasFlags(LPane::kWindowShown));
    EXPECT_FALSE(pane.HasFlags(LPane::kWindowShown));

    // The close box.
    UpwardLog boxLog;
    LFrame boxed(&boxLog, nullptr, WindowSpec(kResizableStyle));
    ShowKey(boxed, {450, 100, 650, 300});
    EXPECT_FALSE(Handle(boxed)->close());
    ProcessEvents();
    EXPECT_EQ(boxLog.Count("LFrame_Close"), 1);
    EXPECT_FALSE(boxed.Window()->IsVisible());

    // A window without a close box does not serve the command.
    UpwardLog plainLog;
    LFrame plain(&plainLog, nullptr, WindowSpec(kUndecoratedStyle));
    plain.SetWindowBounds({450, 100, 650, 300}, nullptr);
    plain.Show();
    ASSERT_TRUE(ProcessUntil([&] { return plain.Window()->IsVisible(); }));
    bar->Refresh(&plain);
    EXPECT_EQ(bar->FindItemByCommand(LStdCmd_Close), nullptr);
}

// A frame keeps the window frames whose next handler it is; it deletes them, and the children
// still linked to it, when it goes; a child that goes first leaves its lists.
TEST_F(LFrameTest, AFrameDeletesTheChildFramesAndChildrenStillLinkedToIt)
{
    struct Counted : public FramePane {
        Counted(LFrame& frame, int& deleted) : FramePane(frame, "counted"), mDeleted(deleted) {}
        ~Counted() override { ++mDeleted; }
        int& mDeleted;
    };
    struct CountedFrame : public LFrame {
        CountedFrame(LHandler* next, int& deleted)
            : LFrame(next, nullptr, WindowSpec(kResizableStyle)), mDeleted(deleted)
        {
        }
        ~CountedFrame() override { ++mDeleted; }
        int& mDeleted;
    };
    UpwardLog log;
    int panes = 0;
    int frames = 0;
    auto* owner = new LFrame(&log, nullptr, WindowSpec(kResizableStyle));
    auto* early = new Counted(*owner, panes);
    new Counted(*owner, panes);
    new Counted(*owner, panes);
    auto* firstChild = new CountedFrame(owner, frames);
    auto* secondChild = new CountedFrame(owner, frames);
    EXPECT_EQ(owner->ChildFrames().Front(), secondChild) << "newest first";
    EXPECT_EQ(SSListOf<LFrame>::Next(secondChild), firstChild);
    EXPECT_EQ(SSListOf<LFrame>::Next(firstChild), nullptr)
        << "the owner's own announcement, back from the application, is not a child frame";
    EXPECT_EQ(log.Count("LFrame_Constructing", firstChild), 0) << "the owner frame took them";
    EXPECT_EQ(log.Count("LFrame_Constructing", secondChild), 0);

    delete early;
    delete firstChild;
    EXPECT_EQ(panes, 1);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(owner->ChildFrames().Front(), secondChild);
    EXPECT_EQ(SSListOf<LFrame>::Next(secondChild), nullptr);
    const LHandler* ownerWas = owner;
    delete owner;
    EXPECT_EQ(panes, 3);
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(log.Count("LFrame_Destructing", ownerWas), 1);
    ProcessEvents();
}

// What a floating panel does not take goes to the frame of the document window in front.
TEST_F(LFrameTest, AFloatingPanelHandsOnWhatItDoesNotTakeToTheDocumentWindowInFront)
{
    UpwardLog documentLog;
    LFrame document(&documentLog, nullptr, WindowSpec(kResizableStyle));
    ShowKey(document);
    UpwardLog panelLog;
    LFrameSpec spec;
    spec.Init(LFrameSpec::kFloatingPanel, new LPanelStyle(3, 0));
    LFrame panel(&panelLog, nullptr, spec);
    panel.SetWindowBounds({450, 100, 600, 250}, nullptr);
    panel.Show();
    ASSERT_TRUE(ProcessUntil([&] { return panel.Window()->IsVisible(); }));
    FramePane pane(panel, "pane");
    DispatchEvent(LEvent::Make(CUndoStrm_Find, &pane, &panel));
    EXPECT_EQ(documentLog.Count("CUndoStrm_Find"), 1);
    EXPECT_EQ(panelLog.Count("CUndoStrm_Find"), 0);

    // Without a document window in front, the panel's own chain.
    document.Hide();
    DispatchEvent(LEvent::Make(CUndoStrm_Find, &pane, &panel));
    EXPECT_EQ(documentLog.Count("CUndoStrm_Find"), 1);
    EXPECT_EQ(panelLog.Count("CUndoStrm_Find"), 1);
}

}  // namespace

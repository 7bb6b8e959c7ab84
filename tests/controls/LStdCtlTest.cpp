// The native control pane in real windows on Qt's offscreen platform: where its widget goes
// (in the window only while shown in a shown window and visible, in a clip view while partly
// covered, deferred while the window paints), the enabled rule against the widget's real
// state, a view that is not a control, and clicks through real Qt mouse events: handed to the
// widget only when the pane is live, and survived by a pane its owner deletes on its action.

#include "controls/LProgressBar.h"
#include "controls/LStdButton.h"
#include "framework/LBitmapGC.h"
#include "platform/PlatformFontQt.h"
#include "platform/PlatformControlQt.h"

#include "tests/controls/PaneHostFrame.h"
#include "tests/framework/CLRectPrint.h"
#include "tests/framework/DrawTestBitmaps.h"
#include "tests/framework/RecordingPanes.h"

#include <QAbstractButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::ProcessEvents;
using testsupport::ProcessUntil;

// Compares what a pane is told with what the Qt widget behind it then shows. Most tests use the
// fixture: SetUp makes the frame, Show opens its window and MakeButton adds a button. A test then
// changes the pane through SetRect or SetState, or sends mouse events through the frame, and reads
// parent, geometry and enabled state from the widget. To cover part of a pane, a test sets mSight
// on the frame and then sends kOpContainerChanged to the pane, which makes it place its widget
// anew.
auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

// A host frame whose panes see only part of it, as a frame scrolled or covered would show
// them.
class ClippingHostFrame : public PaneHostFrame {
public:
    // The base fills the context first, then its visible region is cut down to mSight. An empty
    // mSight means no limit rather than nothing in sight, so a test that covers a pane wholly
    // needs a non-empty rectangle that misses it.
    void GetDrawContext(LDrawContext& context) override
    {
        PaneHostFrame::GetDrawContext(context);
        if (!mSight.IsEmpty())
            LRegion::Intersect(context.mVisible, LRegion::FromRect(mSight));
    }
    CLRect mSight;
};

QWidget* WidgetOf(LStdCtl& control)
{
    return PlatformControlAccess::Widget(control.View());
}

QWidget* ContentOf(PaneHostFrame& frame)
{
    return PlatformWindowAccess::ContentWidget(frame.mWindow->Native());
}

// The right and bottom edges are computed from the size because QRect::right() and bottom() name
// the last pixel inside: 100 pixels from x = 20 give 120 here, where right() would give 119. This
// matches CLRect, whose right and bottom lie just outside.
CLRect GeometryOf(QWidget* widget)
{
    const QRect g = widget->geometry();
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

// Both conditions are needed: a Qt widget without a parent can be visible as a window of its own,
// and a child counts as visible only while its ancestors are shown too.
bool InWindow(QWidget* widget)
{
    return widget->parentWidget() && widget->isVisible();
}

class LStdCtlTest : public ::testing::Test {
protected:
    void SetUp() override { mFrame = std::make_unique<ClippingHostFrame>(); }
    // The button goes before the frame it was built with. Events run last, so that widgets whose
    // deletion was put off are gone before the next test.
    void TearDown() override
    {
        mButton.reset();
        mFrame.reset();
        ProcessEvents();
    }
    bool Show() { return mFrame->ShowAt({60, 80, 60 + 300, 80 + 200}); }
    void MakeButton(const CLRect& rect)
    {
        mButton = std::make_unique<LStdButton>(mFrame.get());
        mButton->SetTitle(LStr("Write"));
        mButton->SetRect(rect);
    }

    std::unique_ptr<ClippingHostFrame> mFrame;
    std::unique_ptr<LStdButton> mButton;
};

TEST_F(LStdCtlTest, TheControlIsInTheWindowOnlyWhileShownInAShownWindow)
{
    MakeButton({20, 30, 120, 60});
    // Fetched once and used to the end: hiding, showing and moving the pane must keep the same
    // widget.
    QWidget* widget = WidgetOf(*mButton);
    ASSERT_NE(widget, nullptr);
    EXPECT_FALSE(InWindow(widget)) << "the window is hidden";

    ASSERT_TRUE(Show());
    ASSERT_TRUE(InWindow(widget));
    EXPECT_EQ(widget->parentWidget(), ContentOf(*mFrame));
    EXPECT_EQ(GeometryOf(widget), (CLRect{20, 30, 120, 60}));

    mButton->SetRect({40, 50, 150, 80});
    EXPECT_EQ(GeometryOf(widget), (CLRect{40, 50, 150, 80})) << "follows its rectangle";

    mButton->SetState(LPane::kOpHide);
    EXPECT_FALSE(InWindow(widget));
    mButton->SetState(LPane::kOpShow);
    EXPECT_TRUE(InWindow(widget));

    mButton->SetRect({40, 50, 40, 80});
    EXPECT_FALSE(InWindow(widget)) << "an empty rectangle shows nothing";
    mButton->SetRect({40, 50, 150, 80});
    ASSERT_TRUE(InWindow(widget));

    // This operation goes to the frame and not to the button, so the frame has to pass it on for
    // the widget to leave.
    mFrame->SetState(LPane::kOpWindowHidden);
    EXPECT_FALSE(InWindow(widget)) << "the window went";
}

TEST(LStdCtlOffscreen, AControlInNoWindowDrawsIntoTheBitmapItIsDrawnInto)
{
    RecordingContainer container;
    LStdButton button(&container);
    button.SetTitle(LStr("Write"));
    button.SetRect({10, 5, 110, 35});
    // The bitmap is larger than the button by 10 pixels at the left and right and 5 at the top and
    // bottom, which leaves a margin to check for stray painting.
    LOffscreenRef bitmap = WhiteBitmap(120, 40);
    {
        // The inner scope ends the drawing port before the image is read.
        LBitmapGC port(bitmap);
        button.Draw(port);
    }
    const PlatformImage image = bitmap->GetImage();
    SaveArtifact(image, "control-offscreen");
    const auto painted = [&](int left, int top, int right, int bottom) {
        return CountPixels(image, [&](int x, int y, uint32_t pixel) {
            return x >= left && x < right && y >= top && y < bottom && pixel != 0xFFFFFFFF;
        });
    };
    EXPECT_GT(painted(10, 5, 110, 35), 100) << "the button, with its title";
    // The four strips overlap in the corners, so a stray pixel there counts twice; that does not
    // matter as the sum must be 0.
    EXPECT_EQ(painted(0, 0, 120, 5) + painted(0, 35, 120, 40) + painted(0, 0, 10, 40) +
                  painted(110, 0, 120, 40),
              0)
        << "nothing beside its rectangle";
}

TEST_F(LStdCtlTest, TheControlTakesTheFontOfItsCreationRecord)
{
    LFont fixed;
    GetStdFont(fixed, kStdFontFixed);
    LCtlSpec spec;
    spec.Init(0, fixed);
    LStdButton button(mFrame.get(), spec);
    const QFont expected = PlatformFontAccess::Get(*fixed.NativeFont());
    EXPECT_EQ(WidgetOf(button)->font().family(), expected.family());
    EXPECT_EQ(WidgetOf(button)->font().pointSizeF(), expected.pointSizeF());
}

TEST_F(LStdCtlTest, APartlyCoveredControlSitsInAClipViewOfItsVisiblePart)
{
    ASSERT_TRUE(Show());
    MakeButton({20, 30, 120, 60});
    QWidget* widget = WidgetOf(*mButton);

    // The right half is out of sight.
    mFrame->mSight = {0, 0, 70, 200};
    mButton->SetState(LPane::kOpContainerChanged);
    QWidget* clip = widget->parentWidget();
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(clip, ContentOf(*mFrame));
    EXPECT_EQ(clip->parentWidget(), ContentOf(*mFrame));
    // The clip view is the button's rectangle cut by mSight, in content coordinates: the right
    // edge drops from 120 to 70. The button inside keeps its full 100 x 30 size, now measured from
    // the clip view's corner.
    EXPECT_EQ(GeometryOf(clip), (CLRect{20, 30, 70, 60}));
    EXPECT_EQ(GeometryOf(widget), (CLRect{0, 0, 100, 30})) << "the whole control, clipped";
    EXPECT_TRUE(InWindow(widget));

    // The top is covered instead: the same clip view moves.
    mFrame->mSight = {0, 45, 300, 200};
    mButton->SetState(LPane::kOpContainerChanged);
    EXPECT_EQ(widget->parentWidget(), clip);
    EXPECT_EQ(GeometryOf(clip), (CLRect{20, 45, 120, 60}));
    // The clip view now starts at y = 45 and the button at y = 30, so the button lies at 30 - 45 =
    // -15 inside it.
    EXPECT_EQ(GeometryOf(widget), (CLRect{0, -15, 100, 15}));

    // Uncovered: a direct child again, and the clip view goes.
    const QPointer<QWidget> gone(clip);
    mFrame->mSight = {};
    mButton->SetState(LPane::kOpContainerChanged);
    EXPECT_EQ(widget->parentWidget(), ContentOf(*mFrame));
    EXPECT_EQ(GeometryOf(widget), (CLRect{20, 30, 120, 60}));
    ProcessEvents();
    EXPECT_TRUE(gone.isNull());
}

TEST_F(LStdCtlTest, AControlCoveredWhollyLeavesTheWindow)
{
    ASSERT_TRUE(Show());
    MakeButton({20, 30, 120, 60});
    QWidget* widget = WidgetOf(*mButton);
    // Begins at x = 200, past the button's right edge at 120, so the visible part is empty.
    mFrame->mSight = {200, 0, 300, 200};
    mButton->SetState(LPane::kOpContainerChanged);
    EXPECT_FALSE(InWindow(widget)) << "nothing of it is visible: not shown whole";
    mFrame->mSight = {};
    mButton->SetState(LPane::kOpContainerChanged);
    EXPECT_TRUE(InWindow(widget));
    EXPECT_EQ(GeometryOf(widget), (CLRect{20, 30, 120, 60}));
}

TEST_F(LStdCtlTest, APlacementAskedForWhileTheWindowPaintsIsDoneAfterThePaint)
{
    ASSERT_TRUE(Show());
    MakeButton({20, 30, 120, 60});
    QWidget* widget = WidgetOf(*mButton);
    CLRect duringPaint;
    bool moved = false;
    auto route = mFrame->mOnEvent;
    // Moves the button in the first update only, then hands each event to the frame's usual
    // handler so that the paint goes on as normal.
    mFrame->mOnEvent = [&](LEvent& e) {
        if (e.Is(LWindow_Update) && !moved) {
            moved = true;
            mButton->SetRect({50, 70, 130, 95});
            duringPaint = GeometryOf(widget);
        }
        return route(e);
    };
    mFrame->mWindow->Native()->Invalidate({0, 0, 300, 200});
    ASSERT_TRUE(ProcessUntil([&] { return moved; }));
    // The new rectangle is 80 x 25. With the old corner (20, 30) that gives right 100 and bottom
    // 55; the move to (50, 70) has to wait for the event loop.
    EXPECT_EQ(duringPaint, (CLRect{20, 30, 100, 55})) << "only the size changes in the paint";
    ASSERT_TRUE(ProcessUntil([&] { return GeometryOf(widget) == CLRect{50, 70, 130, 95}; }));
    // The lambda refers to locals of this test, and TearDown still runs events after they are
    // gone, so the former handler is put back.
    mFrame->mOnEvent = route;
}

TEST_F(LStdCtlTest, TheNativeControlIsEnabledExactlyByTheEnabledRule)
{
    ASSERT_TRUE(Show());
    MakeButton({20, 30, 120, 60});
    QWidget* widget = WidgetOf(*mButton);
    // Each bit with the operations that set and clear it: enabled, window active, inactive,
    // inactive by container.
    struct Bit {
        u32 mSet;
        u32 mClear;
    };
    // The place in this table is the bit number in combination, and the masks in the loop depend
    // on it.
    const Bit bits[] = {{LPane::kOpEnable, LPane::kOpDisable},
                        {LPane::kOpWindowActive, LPane::kOpWindowInactive},
                        {LPane::kOpInactive, LPane::kOpActive},
                        {LPane::kOpInactiveByContainer, LPane::kOpActiveByContainer}};
    for (int combination = 0; combination < 16; ++combination) {
        // All four bits are set or cleared each time, so nothing carries over from the combination
        // before.
        for (int b = 0; b < 4; ++b)
            mButton->SetState((combination >> b) & 1 ? bits[b].mSet : bits[b].mClear);
        // Bits 0 and 1 must be set and bits 2 and 3 clear, so of the 16 only combination 3 enables
        // the widget; 7, for one, fails because kOpInactive is set.
        const bool want = (combination & 0x3) == 0x3 && (combination & 0xC) == 0;
        EXPECT_EQ(widget->isEnabled(), want) << "combination " << combination;
    }
}

TEST_F(LStdCtlTest, AViewThatIsNotAControlIsPlacedButGetsNoTargetFontOrEnabling)
{
    ASSERT_TRUE(Show());
    LProgressBar bar(mFrame.get());
    bar.SetRect({10, 150, 210, 164});
    QWidget* widget = WidgetOf(bar);
    ASSERT_NE(widget, nullptr);
    EXPECT_FALSE(bar.IsControl());
    EXPECT_TRUE(InWindow(widget));
    EXPECT_EQ(GeometryOf(widget), (CLRect{10, 150, 210, 164}));
    // The same operation disables a button's widget.
    bar.SetState(LPane::kOpWindowInactive);
    EXPECT_TRUE(widget->isEnabled()) << "no enabling for a view";
    EXPECT_TRUE(bar.GetTitle().IsEmpty());
    EXPECT_TRUE(bar.NaturalRect().IsEmpty());
}

TEST_F(LStdCtlTest, AClickGoesToTheNativeButtonWhichSendsSelectedOnlyWhenLive)
{
    ASSERT_TRUE(Show());
    MakeButton({20, 30, 120, 60});
    // The cast is unchecked and relies on LStdButton being backed by a QAbstractButton, which
    // isDown needs.
    auto* widget = static_cast<QAbstractButton*>(WidgetOf(*mButton));

    mFrame->Press(60, 45);
    EXPECT_TRUE(widget->isDown()) << "the native button tracks the press";
    // While the button is held the pane has the mouse capture, so it also hears of moves and a
    // release outside its rectangle.
    EXPECT_EQ(gMouse->CaptureHandler(), mButton.get());
    mFrame->Release(60, 45);
    ProcessEvents();
    EXPECT_FALSE(widget->isDown());
    EXPECT_EQ(mFrame->Count("LStdCtl_Selected"), 1);

    // Released outside: the native button lets go without its action.
    mFrame->mEvents.clear();
    mFrame->Press(60, 45);
    // (200, 150) lies outside the button, which ends at (120, 60).
    mFrame->Drag(200, 150);
    EXPECT_FALSE(widget->isDown()) << "off the button";
    mFrame->Release(200, 150);
    ProcessEvents();
    EXPECT_EQ(mFrame->Count("LStdCtl_Selected"), 0);

    // A pane that is not live (found under the mouse, but in an inactive window): the click
    // stays with the pane handling.
    mFrame->mEvents.clear();
    mButton->SetState(LPane::kOpWindowInactive);
    mFrame->Click(60, 45);
    EXPECT_FALSE(widget->isDown());
    EXPECT_NE(gMouse->CaptureHandler(), mButton.get());
    EXPECT_EQ(mFrame->Count("LStdCtl_Selected"), 0);
    EXPECT_EQ(mFrame->Count("LMouse_Click"), 1) << "passed on to the owner";
}

TEST_F(LStdCtlTest, AnOwnerMayDeleteTheControlWhileItHandlesItsAction)
{
    ASSERT_TRUE(Show());
    MakeButton({20, 30, 120, 60});
    const QPointer<QWidget> widget(WidgetOf(*mButton));
    auto route = mFrame->mOnEvent;
    // Destroys the pane in the middle of its own click: the calls that sent the action are still
    // on the stack, and must not use the pane once this handler returns. Returning true reports
    // the event as handled, without passing it to the usual handler.
    mFrame->mOnEvent = [&](LEvent& e) {
        if (e.Is(LStdCtl_Selected)) {
            mButton.reset();
            return true;
        }
        return route(e);
    };
    mFrame->Click(60, 45);
    EXPECT_EQ(mButton, nullptr);
    // The widget may outlive its pane until the event loop runs, so it is checked only after that.
    ProcessEvents();
    EXPECT_TRUE(widget.isNull()) << "the widget went later";
    mFrame->mOnEvent = route;
}

}  // namespace

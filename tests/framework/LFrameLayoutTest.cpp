// Frames laid out from their layout templates, on Qt's offscreen platform: a window frame takes
// its preferred size and places each pane where the placement script says, a resize places
// them again (a move does not), later layouts only grow the window and fitting gives it exactly
// its preferred size, the user cannot make it smaller than that, a child made later is placed
// at the next update, a nested frame's preferred size comes from its own template, a frame
// without a template is never laid out, and the compiled engine (layout mode 1) places every
// pane where the interpreter does.

#include "framework/LLayoutEngine.h"
#include "framework/LLayoutInterp.h"
#include "framework/LWinGC.h"
#include "framework/LWindow.h"
#include "framework/LWindowMgr.h"
#include "framework/native/MWindowDelegate.h"
#include "platform/PlatformImageQt.h"
#include "platform/PlatformWindow.h"
#include "platform/PlatformWindowQt.h"
#include "tests/framework/FrameTestSupport.h"
#include "tests/support/DrawingProbe.h"
#include "tests/support/WindowTestEnvironment.h"

#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using testsupport::ProcessEvents;
using testsupport::ProcessUntil;

// Three panes in a row and a bar along the bottom, spaced by the library's kStdSpc (12) and
// widened by the variable "extra" that the frame sets; the size script puts the window's
// content at (120, 90) on screen.
const TestLayout kRows{
    "FRAMEROWS",
    "a = 1; b = 2; c = 3",
    "pp(0, 120, 90, 120 + kStdSpc + wp(a) + kStdSpc + wp(b) + kStdSpc + extra, "
    "90 + kStdSpc + max(hp(a), hp(b)) + kStdSpc + hp(c) + kStdSpc)",
    "pp(a, kStdSpc, kStdSpc, kStdSpc + wp(a), kStdSpc + hp(a)); "
    "pp(b, r(a) + kStdSpc, kStdSpc, r(a) + kStdSpc + wp(b), kStdSpc + hp(b)); "
    "pp(c, kStdSpc, h(0) - kStdSpc - hp(c), w(0) - kStdSpc, h(0) - kStdSpc)"};

// A small dialog of the library's helpers: two buttons at the bottom right and a text that
// wraps above them; the same text for both engines.
const TestLayout kDialog{
    "FRAMEDIALOG",
    "ok = 1; cancel = 2; msg = 3",
    "cw = 2 * kStdSpc + max(CalcTwoButtonW(ok, cancel), 200); "
    "pp(0, 200, 150, 200 + cw, 150 + kStdSpc + hp(msg, cw - 2 * kStdSpc) + kGrpSpc + hp(ok) + kStdSpc)",
    "PlaceTwoButton(ok, cancel); PlaceTextBoxLTR(msg, kStdSpc, kStdSpc, w(0) - kStdSpc)"};

// A nested frame's template: its two panes side by side; its preferred size and, for the
// compiled engine, a preferred height for a width.
const TestLayout kPair{"FRAMEPAIR", "p = 1; q = 2",
                       "pp(0, 0, 0, wp(p) + 4 + wp(q), max(hp(p), hp(q)))",
                       "pp(p, 0, 0, wp(p), h(0)); pp(q, w(0) - wp(q), 0, w(0), h(0))"};
const TestLayout kPairWithHeight{"FRAMEPAIRH", "p = 1; q = 2; PREFH # ($0 / 2 + 1);", kPair.mSize,
                                 kPair.mPlacement};

// An outer frame that places one nested frame at its preferred size.
const TestLayout kHolder{"FRAMEHOLDER", "f = 1",
                         "pp(0, 60, 60, 60 + 2 * kStdSpc + wp(f), 60 + 2 * kStdSpc + hp(f))",
                         "pp(f, kStdSpc, kStdSpc, kStdSpc + wp(f), kStdSpc + hp(f))"};

auto* const gResources = testing::AddGlobalTestEnvironment(
    new FrameResources({kRows, kDialog, kPair, kPairWithHeight, kHolder}));
auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

constexpr u32 kResizableStyle = 9;
constexpr u32 kFixedStyle = 3;

// A frame that counts its placements and lets a test set variables before the scripts run.
class CountingFrame : public LFrame {
public:
    CountingFrame(LHandler* next, LPane* container, const LFrameSpec& spec)
        : LFrame(next, container, spec)
    {
    }

    int mPlacements = 0;
    int mEngineBegins = 0;
    int mEngineEnds = 0;
    i32 mExtra = 0; // the script variable "extra"

protected:
    void LayoutBegin(LPort&, LLayoutInterp& interp) override { interp.SetVar("extra", mExtra); }
    void LayoutEnd(LPort&, LLayoutInterp&) override { ++mPlacements; }
    void EngineBegin(LPort&, LLayoutEngine&) override { ++mEngineBegins; }
    void EngineEnd(LPort&, LLayoutEngine&) override
    {
        ++mEngineEnds;
        ++mPlacements;
    }
};

QWidget* WidgetOf(LFrame& frame)
{
    return PlatformWindowAccess::Widget(frame.Window()->Native());
}

// The user drags the window to a content size of width x height.
void UserResize(LFrame& frame, int width, int height)
{
    QWidget* widget = WidgetOf(frame);
    const int bar = widget->height() -
                    PlatformWindowAccess::ContentWidget(frame.Window()->Native())->height();
    widget->resize(width, height + bar);
}

// What the window shows.
void SaveShot(LFrame& frame, const char* name)
{
    QWidget* widget = WidgetOf(frame);
    const QImage shot = widget->screen()->grabWindow(widget->winId()).toImage();
    SaveArtifact(PlatformImageAccess::Make(shot), name);
}

class LFrameLayoutTest : public ::testing::Test {
protected:
    void TearDown() override { ProcessEvents(); }

    // The rows layout in a window: panes a, b and c with their preferred sizes.
    struct Rows {
        explicit Rows(u32 style, u32 mode = LFrame::kInterpreted)
            : frame(&log, nullptr, WindowSpec(style))
        {
            frame.SetLayout(FrameResources::Layout("FRAMEROWS"), mode);
            frame.SetBackColor(White());
            a.mColor = 0xC03030;
            b.mColor = 0x30A050;
            c.mColor = 0x3060C0;
        }
        static LThemeColorRef White()
        {
            LThemeColorRef white;
            SetRGBColor(white, 0xFF, 0xFF, 0xFF, 0);
            return white;
        }
        UpwardLog log;
        CountingFrame frame;
        FramePane a{frame, "a", 60, 20};
        FramePane b{frame, "b", 80, 30};
        FramePane c{frame, "c", 40, 24};
    };
};

TEST_F(LFrameLayoutTest, AWindowFrameTakesItsPreferredSizeAndPlacesEachPaneWhereTheScriptSays)
{
    Rows rows(kResizableStyle);
    EXPECT_EQ(rows.frame.Rect(), CLRect{}) << "nothing is laid out before the window shows";
    rows.frame.Show();
    ASSERT_TRUE(ProcessUntil([&] { return rows.frame.Window()->IsVisible(); }));
    // 12 + 60 + 12 + 80 + 12 wide, 12 + 30 + 12 + 24 + 12 high, at the script's place.
    EXPECT_EQ(rows.frame.Rect(), (CLRect{0, 0, 176, 90}));
    EXPECT_EQ(rows.frame.GetWindowRect(), (CLRect{120, 90, 296, 180}));
    EXPECT_EQ(rows.a.Rect(), (CLRect{12, 12, 72, 32}));
    EXPECT_EQ(rows.b.Rect(), (CLRect{84, 12, 164, 42}));
    EXPECT_EQ(rows.c.Rect(), (CLRect{12, 54, 164, 78}));
    ASSERT_TRUE(ProcessUntil([&] { return rows.c.mDraws > 0; }));
    ProcessEvents();
    SaveShot(rows.frame, "frame-rows");
}

TEST_F(LFrameLayoutTest, AResizePlacesThePanesAgainAndAMoveDoesNot)
{
    Rows rows(kResizableStyle);
    rows.frame.Show();
    ASSERT_TRUE(ProcessUntil([&] { return rows.frame.Window()->IsVisible(); }));
    const int placed = rows.frame.mPlacements;

    // The user drags the window larger: the bar follows the new width and the bottom.
    UserResize(rows.frame, 260, 140);
    ASSERT_TRUE(ProcessUntil([&] { return rows.frame.Rect().Width() == 260; }));
    EXPECT_EQ(rows.frame.Rect(), (CLRect{0, 0, 260, 140}));
    EXPECT_EQ(rows.c.Rect(), (CLRect{12, 104, 248, 128}));
    EXPECT_EQ(rows.a.Rect(), (CLRect{12, 12, 72, 32}));
    EXPECT_GT(rows.frame.mPlacements, placed);
    EXPECT_GE(rows.log.Count("LFrame_Place"), 1);

    // A move keeps the size: nothing is placed again.
    const int afterResize = rows.frame.mPlacements;
    const CLRect content = rows.frame.GetWindowRect();
    rows.frame.Window()->SetContentRect({content.mLeft + 30, content.mTop + 20,
                                         content.mRight + 30, content.mBottom + 20});
    ASSERT_TRUE(ProcessUntil([&] { return rows.frame.GetWindowRect().mLeft == content.mLeft + 30; }));
    ProcessEvents();
    EXPECT_EQ(rows.frame.mPlacements, afterResize);
    EXPECT_EQ(rows.frame.Rect(), (CLRect{0, 0, 260, 140}));

    // The user cannot make it smaller than its preferred size.
    UserResize(rows.frame, 100, 50);
    ProcessEvents();
    EXPECT_EQ(rows.frame.Rect(), (CLRect{0, 0, 176, 90}));
    EXPECT_EQ(rows.c.Rect(), (CLRect{12, 54, 164, 78}));
}

TEST_F(LFrameLayoutTest, LayoutOnlyGrowsTheWindowAndFittingGivesItExactlyItsPreferredSize)
{
    Rows rows(kResizableStyle);
    rows.frame.Show();
    ASSERT_TRUE(ProcessUntil([&] { return rows.frame.Window()->IsVisible(); }));
    LWindow* window = rows.frame.Window();
    struct Case {
        const char* mWhat;
        CLRect mContent;   // where the program puts the window first
        bool mFit;
        CLRect mAfter;     // the content afterwards
    };
    const Case cases[] = {
        {"larger stays", {150, 100, 450, 300}, false, {150, 100, 450, 300}},
        {"too narrow grows only its width", {150, 100, 250, 300}, false, {150, 100, 326, 300}},
        {"too small in both grows in both", {150, 100, 160, 110}, false, {150, 100, 326, 190}},
        {"fitting shrinks it at its corner", {150, 100, 450, 300}, true, {150, 100, 326, 190}},
        {"fitting grows it too", {150, 100, 160, 110}, true, {150, 100, 326, 190}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        window->SetContentRect(c.mContent);
        ProcessEvents();
        if (c.mFit)
            rows.frame.FitWindow();
        else
            rows.frame.Layout();
        EXPECT_EQ(rows.frame.GetWindowRect(), c.mAfter);
        EXPECT_EQ(rows.frame.Rect(), (CLRect{0, 0, c.mAfter.Width(), c.mAfter.Height()}));
        EXPECT_EQ(rows.c.Rect(), (CLRect{12, c.mAfter.Height() - 36, c.mAfter.Width() - 12,
                                         c.mAfter.Height() - 12}));
    }
}

TEST_F(LFrameLayoutTest, AWindowThatCannotBeResizedIsFittedWhenTheViewPreferencesChange)
{
    Rows rows(kFixedStyle);
    rows.frame.Show();
    ASSERT_TRUE(ProcessUntil([&] { return rows.frame.Window()->IsVisible(); }));
    EXPECT_EQ(rows.frame.Rect(), (CLRect{0, 0, 176, 90}));
    // The panes' fonts changed: the frame takes its new preferred size exactly, with what its
    // layout hook adds.
    rows.b.mWidth = 40;
    rows.frame.mExtra = 4;
    DispatchEvent(LEvent::Make(CViewPrefs_Changed, gApplication, &rows.frame));
    EXPECT_EQ(rows.frame.Rect(), (CLRect{0, 0, 140, 90}));
    EXPECT_EQ(rows.b.Rect(), (CLRect{84, 12, 124, 42}));
    // The children are told first, then of their container's new size.
    const auto told = std::find(rows.c.mOps.begin(), rows.c.mOps.end(), u32(LPane::kOpLayOutAgain));
    ASSERT_NE(told, rows.c.mOps.end());
    EXPECT_NE(std::find(told, rows.c.mOps.end(), u32(LPane::kOpContainerChanged)), rows.c.mOps.end());
}

TEST_F(LFrameLayoutTest, AChildMadeLaterIsPlacedAtTheNextUpdate)
{
    Rows rows(kResizableStyle);
    rows.frame.Show();
    ASSERT_TRUE(ProcessUntil([&] { return rows.frame.Window()->IsVisible(); }));
    const u32 before = gApplication->DeferredCount();
    // A fourth pane, which the template does not place, and a wider second one.
    FramePane late(rows.frame, "late");
    rows.b.mWidth = 100;
    EXPECT_EQ(gApplication->DeferredCount(), before + 1) << "the frame defers its layout";
    EXPECT_EQ(rows.b.Rect(), (CLRect{84, 12, 164, 42}));
    RunDeferred();
    EXPECT_EQ(gApplication->DeferredCount(), 0u);
    EXPECT_EQ(rows.frame.Rect(), (CLRect{0, 0, 196, 90})) << "the window grew for it";
    EXPECT_EQ(rows.b.Rect(), (CLRect{84, 12, 184, 42}));
    EXPECT_EQ(late.Rect(), CLRect{});
    EXPECT_EQ(late.Flags() & (LPane::kWindowShown | LPane::kWindowActive),
              rows.a.Flags() & (LPane::kWindowShown | LPane::kWindowActive))
        << "the new child is brought to the frame's state";
}

TEST_F(LFrameLayoutTest, AFrameWithoutATemplateIsNeverLaidOutAndItsWindowKeepsItsSize)
{
    UpwardLog log;
    LFrame frame(&log, nullptr, WindowSpec(kResizableStyle));
    const u32 before = gApplication->DeferredCount();
    FramePane pane(frame, "pane");
    EXPECT_EQ(gApplication->DeferredCount(), before) << "nothing to defer";
    EXPECT_EQ(log.Count("LPane_Defer"), 0);
    LPort measuring;
    EXPECT_EQ(frame.PrefWidth(measuring, 0), 16);
    EXPECT_EQ(frame.PrefHeight(measuring, -1), 0);

    // Its owner places it; the user cannot resize it.
    frame.SetWindowBounds({100, 120, 300, 270}, nullptr);
    EXPECT_EQ(frame.GetWindowRect(), (CLRect{100, 120, 300, 270}));
    EXPECT_EQ(frame.Rect(), (CLRect{0, 0, 200, 150}));
    frame.Show();
    ASSERT_TRUE(ProcessUntil([&] { return frame.Window()->IsVisible(); }));
    EXPECT_EQ(pane.Rect(), CLRect{});
    PlatformSize minimum;
    PlatformSize maximum;
    frame.Window()->Delegate()->WillResize({400, 400}, minimum, maximum);
    EXPECT_EQ(minimum, (PlatformSize{200, 150}));
    EXPECT_EQ(maximum, (PlatformSize{200, 150}));
    UserResize(frame, 320, 240);
    ProcessEvents();
    EXPECT_EQ(frame.Rect(), (CLRect{0, 0, 200, 150}));
}

TEST_F(LFrameLayoutTest, PlacingAWindowIsInScreenCoordinatesAndDoesNotAddUp)
{
    UpwardLog log;
    LFrame frame(&log, nullptr, WindowSpec(kFixedStyle));
    for (int i = 0; i < 2; ++i) {
        frame.PlaceWindow({40, 50, 240, 150});
        EXPECT_EQ(frame.GetWindowRect(), (CLRect{40, 50, 240, 150}));
        EXPECT_EQ(frame.Rect(), (CLRect{0, 0, 200, 100}));
    }
    // Relative to a pane: at the pane's place on screen.
    UpwardLog ownerLog;
    LFrame owner(&ownerLog, nullptr, WindowSpec(kFixedStyle));
    owner.SetWindowBounds({300, 200, 500, 400}, nullptr);
    FramePane anchor(owner, "anchor");
    anchor.SetRect({10, 20, 30, 40});
    frame.SetWindowBounds({5, 5, 105, 55}, &anchor);
    EXPECT_EQ(frame.GetWindowRect(), (CLRect{315, 225, 415, 275}));
}

// The outer frame places a nested frame at the nested frame's preferred size, which comes from
// the nested frame's own template; the nested frame places its panes in its own coordinates.
TEST_F(LFrameLayoutTest, ANestedFrameIsMeasuredByItsTemplateAndPlacesItsPanesInItsOwnCoordinates)
{
    UpwardLog log;
    CountingFrame outer(&log, nullptr, WindowSpec(kResizableStyle));
    outer.SetLayout(FrameResources::Layout("FRAMEHOLDER"));
    CountingFrame nested(&outer, &outer, ChildSpec());
    nested.SetLayout(FrameResources::Layout("FRAMEPAIR"));
    FramePane p(nested, "p", 50, 20);
    FramePane q(nested, "q", 30, 26);
    LPort measuring;
    EXPECT_EQ(nested.PrefWidth(measuring, 0), 84);
    EXPECT_EQ(nested.PrefHeight(measuring, 0), 26);
    outer.Show();
    ASSERT_TRUE(ProcessUntil([&] { return outer.Window()->IsVisible(); }));
    EXPECT_EQ(outer.Rect(), (CLRect{0, 0, 108, 50}));
    EXPECT_EQ(nested.Rect(), (CLRect{12, 12, 96, 38}));
    EXPECT_EQ(p.Rect(), (CLRect{0, 0, 50, 26}));
    EXPECT_EQ(q.Rect(), (CLRect{54, 0, 84, 26}));

    // A pane of the nested frame wants to be wider: the nested frame asks its container,
    // and the window grows for it at the next update.
    p.mWidth = 70;
    DispatchEvent(LEvent::Make(LPane_Pref, &p, &nested));
    RunDeferred();
    RunDeferred();
    EXPECT_EQ(nested.Rect(), (CLRect{12, 12, 116, 38}));
    EXPECT_EQ(q.Rect(), (CLRect{74, 0, 104, 26}));
    EXPECT_EQ(outer.Rect(), (CLRect{0, 0, 128, 50}));
}

// The same templates with the compiled engine: the hooks of the engine run, and every pane
// ends where the interpreter put it.
TEST_F(LFrameLayoutTest, TheCompiledEnginePlacesEveryPaneWhereTheInterpreterDoes)
{
    struct Dialog {
        explicit Dialog(u32 mode, bool cancel) : frame(&log, nullptr, WindowSpec(kResizableStyle))
        {
            frame.SetLayout(FrameResources::Layout("FRAMEDIALOG"), mode);
            msg.mWraps = true;
            if (!cancel)
                this->cancel.SetState(LPane::kOpHide);
        }
        UpwardLog log;
        CountingFrame frame;
        FramePane ok{frame, "ok", 80, 24};
        FramePane cancel{frame, "cancel", 90, 24};
        FramePane msg{frame, "msg", 600, 17};
    };
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "two buttons" : "one button");
        Dialog interpreted(LFrame::kInterpreted, cancel);
        Dialog compiled(LFrame::kCompiled, cancel);
        ASSERT_NE(compiled.frame.Engine(), nullptr);
        ASSERT_EQ(compiled.frame.Engine()->ErrorCode(), LScriptEngine::kErrNone);
        EXPECT_EQ(interpreted.frame.Engine(), nullptr);
        interpreted.frame.Show();
        compiled.frame.Show();
        EXPECT_EQ(compiled.frame.GetWindowRect(), interpreted.frame.GetWindowRect());
        EXPECT_EQ(compiled.frame.Rect(), interpreted.frame.Rect());
        EXPECT_EQ(compiled.ok.Rect(), interpreted.ok.Rect());
        EXPECT_EQ(compiled.cancel.Rect(), interpreted.cancel.Rect());
        EXPECT_EQ(compiled.msg.Rect(), interpreted.msg.Rect());
        EXPECT_FALSE(compiled.ok.Rect().IsEmpty());
        EXPECT_GT(compiled.msg.Rect().Height(), 17) << "the text wraps to the frame's width";
        EXPECT_GT(compiled.frame.mEngineEnds, 0);
        EXPECT_GT(compiled.frame.mEngineBegins, compiled.frame.mEngineEnds)
            << "every pass begins, measuring ones too";
        EXPECT_EQ(interpreted.frame.mEngineBegins, 0);

        // A resize places both again alike.
        for (Dialog* d : {&interpreted, &compiled})
            d->frame.SetWindowBounds({220, 160, 620, 400}, nullptr);
        EXPECT_EQ(compiled.frame.Rect(), (CLRect{0, 0, 400, 240}));
        EXPECT_EQ(compiled.ok.Rect(), interpreted.ok.Rect());
        EXPECT_EQ(compiled.msg.Rect(), interpreted.msg.Rect());
        ProcessEvents();
    }
}

TEST_F(LFrameLayoutTest, ACompiledTemplateAnswersAPreferredHeightForAWidth)
{
    UpwardLog log;
    LFrame outer(&log, nullptr, WindowSpec(kResizableStyle));
    struct Case {
        const char* mLayout;
        u32 mMode;
        i32 mHeightFor100; // hp of the nested frame for a width of 100
    };
    const Case cases[] = {
        {"FRAMEPAIR", LFrame::kInterpreted, 26},  // the size script's height
        {"FRAMEPAIR", LFrame::kCompiled, 26},     // no PREFH: the same
        {"FRAMEPAIRH", LFrame::kCompiled, 51},    // PREFH: 100 / 2 + 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mLayout);
        LFrame nested(&outer, &outer, ChildSpec());
        nested.SetLayout(FrameResources::Layout(c.mLayout), c.mMode);
        FramePane p(nested, "p", 50, 20);
        FramePane q(nested, "q", 30, 26);
        LPort measuring;
        EXPECT_EQ(nested.PrefHeight(measuring, 100), c.mHeightFor100);
        EXPECT_EQ(nested.PrefWidth(measuring, 0), 84);
    }
    // A template that does not compile measures like a plain pane and places nothing.
    LFrame nested(&outer, &outer, ChildSpec());
    FramePane p(nested, "p");
    nested.SetLayout(FrameResources::Layout("FRAMEPAIRH"), LFrame::kCompiled);
    ASSERT_EQ(nested.Engine()->LoadScripts(LStr("p = ;"), LStr("pp(0, 0, 0, 9, 9);"), LStr()),
              LScriptEngine::kErrPrim);
    LPort measuring;
    EXPECT_EQ(nested.PrefWidth(measuring, 0), 16);
    EXPECT_EQ(nested.PrefHeight(measuring, 100), 16);
    nested.SetRect({0, 0, 50, 50});
    EXPECT_EQ(p.Rect(), CLRect{});
}

}  // namespace

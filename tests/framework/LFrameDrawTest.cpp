// Invalidating and drawing through frames: what a nested frame passes up (offset to its
// container, clipped to its rectangle, erasing kept to itself when it has a background), what
// a frame's moves and resizes invalidate, the background painted around what was only to be
// redrawn, and a window of panes and a nested frame as it shows on Qt's offscreen platform:
// each child in its place and colour, a child clipped at its nested frame's edge, the focus
// ring, and only the panes in the repainted area drawn again.

#include "framework/LBitmapGC.h"
#include "framework/LWindow.h"
#include "platform/PlatformImageQt.h"
#include "platform/PlatformWindow.h"
#include "platform/PlatformWindowQt.h"
#include "tests/framework/DrawTestBitmaps.h"
#include "tests/framework/FrameTestSupport.h"
#include "tests/framework/RecordingPanes.h"
#include "tests/support/DrawingProbe.h"
#include "tests/support/WindowTestEnvironment.h"

#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using testsupport::ProcessEvents;
using testsupport::ProcessUntil;

auto* const gResources = testing::AddGlobalTestEnvironment(new FrameResources({}));
auto* const gWindows = testing::AddGlobalTestEnvironment(new testsupport::WindowEnvironment);

constexpr u32 kWhite = 0xFFFFFF;
constexpr u32 kGrey = 0xC0C0C0;

LThemeColorRef Rgb(u32 rgb)
{
    LThemeColorRef colour;
    SetRGBColor(colour, u8(rgb >> 16), u8(rgb >> 8), u8(rgb), 0);
    return colour;
}

LRegionRef Rect(const CLRect& rect)
{
    return LRegion::FromRect(rect);
}

LRegionRef Rects(const CLRect& a, const CLRect& b)
{
    LRegionRef region = LRegion::FromRect(a);
    LRegion::Union(region, LRegion::FromRect(b));
    return region;
}

// A nested frame at {100, 50, 200, 150} of a recording container, on a shown window.
struct Nested {
    explicit Nested(bool background)
    {
        container.SetRect({0, 0, 400, 300});
        frame.SetState(LPane::kOpWindowShown);
        frame.SetRect({100, 50, 200, 150});
        if (background)
            frame.SetBackColor(Rgb(kGrey));
        container.mInvalidated.clear();
    }
    RecordingContainer container;
    LFrame frame{&container, &container, ChildSpec()};
};

void ExpectRegion(const LRegionRef& got, const LRegionRef& want, const char* which)
{
    EXPECT_TRUE(LRegion::Equals(got, want))
        << which << ": bounds " << testing::PrintToString(LRegion::Bounds(got)) << ", wanted "
        << testing::PrintToString(LRegion::Bounds(want));
}

TEST(LFrameDrawTest, ANestedFramePassesInvalidationsUpOffsetAndClipped)
{
    struct Case {
        const char* mWhat;
        bool mBackground;
        LRegionRef mRedraw; // in the frame's coordinates
        LRegionRef mErase;
        bool mPassed;
        LRegionRef mUpRedraw; // in the container's coordinates
        LRegionRef mUpErase;
        LRegionRef mPending;  // the frame's no-erase region afterwards
    };
    const Case cases[] = {
        {"inside", false, Rect({10, 10, 20, 20}), Rect({10, 10, 20, 20}), true,
         Rect({110, 60, 120, 70}), Rect({110, 60, 120, 70}), {}},
        {"partly outside: clipped to the frame", false, Rect({90, 90, 150, 150}),
         Rect({-10, -10, 5, 5}), true, Rect({190, 140, 200, 150}), Rect({100, 50, 105, 55}), {}},
        {"wholly outside: nothing", false, Rect({120, 0, 150, 30}), Rect({120, 0, 150, 30}),
         false, {}, {}, {}},
        {"with a background the frame erases itself", true, Rect({10, 10, 20, 20}),
         Rect({30, 30, 40, 40}), true, Rects({110, 60, 120, 70}, {130, 80, 140, 90}), {},
         Rect({10, 10, 20, 20})},
        {"with a background, what is erased is not kept from erasing", true,
         Rect({10, 10, 30, 20}), Rect({20, 10, 40, 20}), true, Rect({110, 60, 140, 70}), {},
         Rect({10, 10, 20, 20})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        Nested nested(c.mBackground);
        FramePane child(nested.frame, "child");
        nested.container.mInvalidated.clear();
        nested.frame.Invalidate(c.mRedraw, c.mErase);
        ASSERT_EQ(nested.container.mInvalidated.size(), c.mPassed ? 1u : 0u);
        if (c.mPassed) {
            ExpectRegion(nested.container.mInvalidated[0].mRedraw, c.mUpRedraw, "redraw");
            ExpectRegion(nested.container.mInvalidated[0].mErase, c.mUpErase, "erase");
        }
        // What was only to be redrawn is painted over by no background: drawn into a white
        // bitmap, the frame's grey leaves it white.
        LOffscreenRef bitmap = WhiteBitmap(400, 300);
        {
            LBitmapGC gc(bitmap);
            nested.frame.Draw(gc);
        }
        const PlatformImage image = bitmap->GetImage();
        SaveArtifact(image, std::string("frame-pending-") + (c.mBackground ? "grey" : "none"));
        const u32 inPending = PixelAt(image, 115, 65) & 0xFFFFFF;
        const u32 elsewhere = PixelAt(image, 180, 130) & 0xFFFFFF;
        EXPECT_EQ(inPending, c.mBackground && !c.mPending ? kGrey : kWhite);
        EXPECT_EQ(elsewhere, c.mBackground ? kGrey : kWhite);
    }
    // A frame whose window is not shown passes nothing.
    RecordingContainer container;
    LFrame hidden(&container, &container, ChildSpec());
    hidden.SetRect({0, 0, 50, 50});
    container.mInvalidated.clear();
    hidden.Invalidate(Rect({0, 0, 10, 10}), Rect({0, 0, 10, 10}));
    EXPECT_TRUE(container.mInvalidated.empty());
}

TEST(LFrameDrawTest, AMoveInvalidatesOldAndNewAndAResizeOnlyWhatChanged)
{
    struct Case {
        const char* mWhat;
        bool mBackground;
        CLRect mTo;
        LRegionRef mRedraw;
        LRegionRef mErase;
    };
    const CLRect from{100, 50, 200, 150};
    LRegionRef moved = Rects(from, {130, 50, 230, 150});
    LRegionRef grown = Rect({100, 50, 240, 150});
    LRegion::Subtract(grown, Rect(from));
    LRegionRef movedErase = moved;
    LRegion::Subtract(movedErase, Rect({130, 50, 230, 150}));
    const Case cases[] = {
        {"moved", false, {130, 50, 230, 150}, moved, moved},
        {"moved, with a background: only the old area is erased", true, {130, 50, 230, 150},
         moved, movedErase},
        {"grown at its corner: the new strip", false, {100, 50, 240, 150}, grown, grown},
        {"shrunk at its corner: the old strip", false, {100, 50, 160, 150},
         Rect({160, 50, 200, 150}), Rect({160, 50, 200, 150})},
        {"grown, with a background: nothing of it erased", true, {100, 50, 240, 150}, grown, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        Nested nested(c.mBackground);
        FramePane child(nested.frame, "child");
        nested.container.mInvalidated.clear();
        child.mOps.clear();
        nested.frame.SetRect(c.mTo);
        ASSERT_FALSE(nested.container.mInvalidated.empty());
        ExpectRegion(nested.container.mInvalidated[0].mRedraw, c.mRedraw, "redraw");
        ExpectRegion(nested.container.mInvalidated[0].mErase, c.mErase, "erase");
        EXPECT_EQ(child.mOps, std::vector<u32>{LPane::kOpContainerChanged});
    }
}

QWidget* WidgetOf(LFrame& frame)
{
    return PlatformWindowAccess::Widget(frame.Window()->Native());
}

QImage Shot(LFrame& frame)
{
    QWidget* widget = WidgetOf(frame);
    return widget->screen()->grabWindow(widget->winId()).toImage();
}

// The pixel of the frame's content at (x, y), as the window shows it.
u32 Pixel(LFrame& frame, const QImage& shot, int x, int y)
{
    QWidget* content = PlatformWindowAccess::ContentWidget(frame.Window()->Native());
    const QPoint p = content->mapTo(content->window(), QPoint(x, y));
    return shot.pixel(p) & 0xFFFFFF;
}

// A white window: a red pane that takes the focus, a green pane, and a grey nested frame with a
// blue pane that paints beyond the nested frame's edges.
TEST(LFrameDrawTest, AWindowDrawsItsChildrenClippedToTheirFramesAndOnlyWhatWasInvalidated)
{
    UpwardLog log;
    LFrame frame(&log, nullptr, WindowSpec(9));
    frame.SetBackColor(Rgb(kWhite));
    FramePane red(frame, "red");
    FramePane green(frame, "green");
    LFrame nested(&frame, &frame, ChildSpec());
    FramePane blue(nested, "blue");
    red.mColor = 0xC03030;
    green.mColor = 0x30A050;
    blue.mColor = 0x3060C0;
    nested.SetBackColor(Rgb(kGrey));
    red.SetRect({20, 20, 100, 50});
    green.SetRect({20, 80, 100, 110});
    nested.SetRect({140, 20, 260, 120});
    blue.SetRect({10, 10, 60, 40});
    blue.mPaintRect = {-30, -30, 60, 40}; // beyond the nested frame's top-left corner
    red.SetState(LPane::kOpTakeFocusRingOutside);
    frame.SetWindowBounds({100, 100, 400, 300}, nullptr);
    frame.Show();
    ASSERT_TRUE(ProcessUntil([&] { return frame.Window()->Native()->IsKey() && blue.mDraws > 0; }));
    ASSERT_TRUE(red.HasFlags(LPane::kFocused | LPane::kRingShown));
    ProcessEvents();

    QImage shot = Shot(frame);
    SaveArtifact(PlatformImageAccess::Make(shot), "frame-window");
    struct Probe {
        const char* mWhat;
        int mX, mY;
        u32 mColour;
    };
    const Probe probes[] = {
        {"the red pane", 60, 35, 0xC03030},
        {"the green pane", 60, 95, 0x30A050},
        {"the window's background", 200, 170, kWhite},
        {"the nested frame's background", 240, 100, kGrey},
        {"the blue pane in the nested frame", 180, 50, 0x3060C0},
        {"the blue pane's paint beyond the nested frame", 130, 30, kWhite},
        {"and above it", 160, 10, kWhite},
        {"the blue pane's paint inside the nested frame, outside its own rectangle", 145, 25,
         0x3060C0},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(Pixel(frame, shot, p.mX, p.mY), p.mColour) << p.mWhat;
    // The focus ring, 3 pixels outside the red pane, in the focus colour.
    const u32 ring = Pixel(frame, shot, 60, 18);
    EXPECT_NE(ring, kWhite) << "the focus ring";
    EXPECT_NE(ring, 0xC03030u);

    // Only the panes in the invalidated area draw again.
    const int redDraws = red.mDraws;
    const int greenDraws = green.mDraws;
    const int blueDraws = blue.mDraws;
    green.mColor = 0xE0A020;
    red.mColor = 0x202020; // not invalidated: the window keeps its red
    const LRegionRef area = Rect(green.Rect());
    frame.Invalidate(area, area);
    green.UpdateNow(); // the window paints at once
    EXPECT_EQ(green.mDraws, greenDraws + 1);
    EXPECT_EQ(red.mDraws, redDraws);
    EXPECT_EQ(blue.mDraws, blueDraws);
    shot = Shot(frame);
    SaveArtifact(PlatformImageAccess::Make(shot), "frame-window-invalidated");
    EXPECT_EQ(Pixel(frame, shot, 60, 95), 0xE0A020u);
    EXPECT_EQ(Pixel(frame, shot, 60, 35), 0xC03030u);

    // A pane of the nested frame invalidates through it, in the window's coordinates.
    blue.mColor = 0x802080;
    blue.SetState(LPane::kOpHide);
    blue.SetState(LPane::kOpShow);
    blue.UpdateNow();
    shot = Shot(frame);
    EXPECT_EQ(Pixel(frame, shot, 180, 50), 0x802080u);
    EXPECT_EQ(red.mDraws, redDraws);
}

}  // namespace

// Window ports on a real widget of Qt's offscreen platform at a device pixel ratio of 2
// (QT_SCALE_FACTOR=2): the drawing form paints inside the widget's paint event, clipped to the
// area being painted, with lines one logical pixel wide and images sharp; the measuring form
// is clipped to the content; layers made for a window port keep its pixel ratio; points map
// between the screen and the port.

#include "framework/LBitmapGC.h"
#include "framework/LImage.h"
#include "framework/LPainters.h"
#include "framework/LWinGC.h"
#include "platform/PlatformContentViewQt.h"
#include "platform/PlatformImageQt.h"
#include "platform/PlatformPainter.h"
#include "tests/framework/CLRectPrint.h"
#include "tests/framework/DrawTestBitmaps.h"
#include "tests/support/DrawingProbe.h"

#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

// A window's content widget as the window layer will make it: its paint event opens the
// paint scope and lets the framework draw.
class ContentWidget : public QWidget {
public:
    ContentWidget() : mView(PlatformContentViewAccess::Make(this)) { resize(40, 30); }

    PlatformContentView& View() { return *mView; }
    std::function<void(PlatformContentView&)> mDraw;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        PlatformPaintScope scope(*mView, event);
        if (mDraw)
            mDraw(*mView);
    }

private:
    std::unique_ptr<PlatformContentView> mView;
};

// The widget painted into an image of its device pixels, only the area asked for.
QImage Render(ContentWidget& widget, const QRegion& area)
{
    QPixmap pixmap(widget.size() * widget.devicePixelRatioF());
    pixmap.setDevicePixelRatio(widget.devicePixelRatioF());
    pixmap.fill(Qt::white);
    widget.render(&pixmap, QPoint(), area, QWidget::RenderFlags());
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(LWinGCTest, TheDrawingFormPaintsInThePaintEventClippedToItsArea)
{
    ContentWidget widget;
    ASSERT_EQ(widget.devicePixelRatioF(), 2.0) << "run with QT_SCALE_FACTOR=2";
    bool painted = false;
    widget.mDraw = [&](PlatformContentView& view) {
        LWinGC gc(&view, LWinGC::kDrawing);
        ASSERT_TRUE(gc.HasContext());
        EXPECT_TRUE(gc.IsDrawing());
        EXPECT_EQ(LRegion::Bounds(gc.Clip()), (CLRect{0, 0, 20, 15}));
        FillWhite(gc, {0, 0, 40, 30});
        LRectFill black; // everywhere, but only the area being painted takes it
        black.mRect = {0, 0, 40, 30};
        black.Paint(gc);
        painted = true;
    };
    const QImage image = Render(widget, QRegion(0, 0, 20, 15));
    EXPECT_TRUE(painted);
    ASSERT_EQ(image.size(), QSize(80, 60));
    int black = 0, white = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 80; ++x) {
            const bool inside = x < 40 && y < 30;
            const uint32_t p = image.pixel(x, y);
            black += inside && p == kBlack;
            white += !inside && p == kWhite;
        }
    }
    EXPECT_EQ(black, 40 * 30);
    EXPECT_EQ(white, 80 * 60 - 40 * 30);

    // Outside a paint event the drawing form has no painter.
    LWinGC outside(&widget.View(), LWinGC::kDrawing);
    EXPECT_FALSE(outside.HasContext());
    EXPECT_EQ(outside.Context(), nullptr);
}

TEST(LWinGCTest, OnATwoTimesScreenLinesStayOneLogicalPixelAndImagesAreSharp)
{
    ContentWidget widget;
    // An 8 x 8 checkerboard of single pixels, drawn into 4 x 4 logical pixels: one image pixel
    // per device pixel, so no pixel may come out grey.
    const std::string png =
        MakePng(8, 8, [](int x, int y) { return (x + y) % 2 ? 0xFF000000u : 0xFFFFFFFFu; });
    const PlatformImage checker = PlatformImage::FromPng(png.data(), png.size());
    ASSERT_TRUE(checker.IsValid());
    widget.mDraw = [&](PlatformContentView& view) {
        LWinGC gc(&view, LWinGC::kDrawing);
        EXPECT_EQ(gc.Context()->DevicePixelRatio(), 2.0);
        FillWhite(gc, {0, 0, 40, 30});
        LLineItem across;
        across.mFrom = {5, 10};
        across.mTo = {35, 10};
        across.Paint(gc);
        LLineItem down;
        down.mFrom = {30, 14};
        down.mTo = {30, 28};
        down.Paint(gc);
        LPortState state(gc);
        gc.Context()->DrawImage(checker, {2, 20, 6, 24});
    };
    const QImage image = Render(widget, QRegion(0, 0, 40, 30));
    PlatformImage saved = PlatformImageAccess::Make(image);
    SaveArtifact(saved, "window-2x");
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 80; ++x) {
            const bool across = x >= 10 && x < 70 && (y == 20 || y == 21);
            const bool down = (x == 60 || x == 61) && y >= 28 && y < 56;
            const bool picture = x >= 4 && x < 12 && y >= 40 && y < 48;
            const uint32_t p = image.pixel(x, y);
            if (picture)
                EXPECT_EQ(p, ((x - 4) + (y - 40)) % 2 ? kBlack : kWhite) << x << ", " << y;
            else
                EXPECT_EQ(p, across || down ? kBlack : kWhite) << x << ", " << y;
        }
    }
}

TEST(LWinGCTest, TheMeasuringFormIsClippedToTheContentAndLayersKeepThePixelRatio)
{
    ContentWidget widget;
    widget.move(100, 50);
    LWinGC gc(&widget.View(), LWinGC::kMeasuring);
    ASSERT_NE(gc.Context(), nullptr);
    EXPECT_FALSE(gc.IsDrawing());
    EXPECT_EQ(LRegion::Bounds(gc.Clip()), (CLRect{0, 0, 40, 30}));
    {
        LPortOriginSaver origin(gc.MoveOrigin(3, 4));
        EXPECT_EQ(gc.ScreenToLocal({110, 60}), (CLPoint{7, 6}));
        EXPECT_EQ(gc.LocalToScreen({7, 6}), (CLPoint{110, 60}));
    }
    LWinGC none(nullptr, LWinGC::kMeasuring);
    EXPECT_EQ(none.ScreenToLocal({110, 60}), (CLPoint{110, 60}));

    widget.mDraw = [&](PlatformContentView& view) {
        LWinGC window(&view, LWinGC::kDrawing);
        LOffscreenRef layer = LOffscreen::Create(10, 10, 32, false, false, &window);
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->DevicePixelRatio(), 2.0);
        {
            LBitmapGC gc(layer);
            FillWhite(gc, {0, 0, 10, 10});
            LLineItem line;
            line.mFrom = {0, 4};
            line.mTo = {10, 4};
            line.Paint(gc);
        }
        const PlatformImage image = layer->GetImage();
        ASSERT_EQ(image.Width(), 20u);
        EXPECT_EQ(CountPixels(image, [](int, int y, uint32_t p) { return p == kBlack && (y == 8 || y == 9); }),
                  40);
        EXPECT_EQ(CountPixels(image, [](int, int, uint32_t p) { return p == kBlack; }), 40);
    };
    Render(widget, QRegion(0, 0, 40, 30));
}

// A pane's port: clipped to the visible region, moved to the origin, coloured with the
// background, each undone when it goes.
TEST(LWinGCTest, APanePortTakesTheDrawContext)
{
    ContentWidget widget;
    LDrawContext context;
    context.mContentView = &widget.View();
    context.mVisible = LRegion::FromRect({5, 5, 25, 20});
    context.mOrigin = {10, 8};
    SetGreyColor(context.mWindowColor, 4);
    SetGreyColor(context.mBackColor, 2);
    {
        LPaneGC gc(context);
        EXPECT_EQ(gc.Origin(), (CLPoint{10, 8}));
        EXPECT_EQ(LRegion::Bounds(gc.Clip()), (CLRect{-5, -3, 15, 12}));
        EXPECT_TRUE(SameColor(gc.Background(), context.mBackColor));
    }
    context.mBackColor.Release();
    LPaneGC plain(context);
    EXPECT_TRUE(SameColor(plain.Background(), context.mWindowColor));
    context.Init();
    EXPECT_FALSE(context.mVisible);
    EXPECT_EQ(context.mContentView, nullptr);
}

} // namespace

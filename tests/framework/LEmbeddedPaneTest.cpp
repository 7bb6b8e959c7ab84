// Embedded frames on Qt's offscreen platform: the pane counts as shown and active only once its
// view is put into a window by the owner of that window, its view follows its size, its
// drawing context is its view at its own size, and it draws into the view when that is painted;
// as a frame it passes its state to its child panes, paints its background and their colours
// into the view, and deletes the children still linked to it.

#include "framework/LEmbeddedPane.h"
#include "framework/LThemeColor.h"
#include "framework/LPainters.h"
#include "framework/LWinGC.h"
#include "platform/PlatformEmbeddedViewQt.h"
#include "platform/PlatformImageQt.h"
#include "tests/framework/CLRectPrint.h"
#include "tests/support/DrawingProbe.h"
#include "tests/support/WindowTestEnvironment.h"

#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::ProcessEvents;
using testsupport::ProcessUntil;

constexpr u32 kLive = LPane::kWindowShown | LPane::kWindowActive;

class PaintingPane final : public LEmbeddedPane {
public:
    PaintingPane() : LEmbeddedPane(nullptr, nullptr) {}
    void Draw(LPort& port) override
    {
        ++mDraws;
        LRectFill fill;
        fill.mRect = {0, 0, mRect.Width(), mRect.Height()};
        SetRGBColor(fill.mColor, 0x30, 0xA0, 0x50, 0);
        fill.Paint(port);
    }
    int mDraws = 0;
};

TEST(LEmbeddedPaneTest, AViewNeverPutIntoAWindowLeavesThePaneHiddenAndInactive)
{
    PaintingPane pane;
    pane.SetRect({0, 0, 120, 40});
    ASSERT_NE(pane.View(), nullptr);
    ProcessEvents();
    EXPECT_EQ(pane.Flags() & kLive, 0u);
    EXPECT_FALSE(pane.View()->IsInWindow());
    EXPECT_EQ(pane.mDraws, 0);
}

TEST(LEmbeddedPaneTest, PutIntoAWindowThePaneIsLiveFollowsItsSizeAndDraws)
{
    auto pane = std::make_unique<PaintingPane>();
    pane->SetRect({0, 0, 120, 40});
    QPointer<QWidget> view = PlatformEmbeddedViewAccess::Widget(pane->View());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->size(), QSize(120, 40));

    // The owner of the hierarchy places the view, as a file chooser places its accessory.
    QWidget host;
    host.resize(200, 100);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(view);
    host.show();
    EXPECT_EQ(pane->Flags() & kLive, kLive);
    ASSERT_TRUE(ProcessUntil([&] { return pane->mDraws > 0; }));

    LDrawContext context;
    LDrawContext::ForPane(context, pane.get());
    EXPECT_EQ(context.mContentView, pane->View()->ContentView());
    EXPECT_EQ(LRegion::Bounds(context.mVisible), (CLRect{0, 0, 120, 40}));
    EXPECT_EQ(context.mOrigin, CLPoint{});

    pane->SetRect({0, 0, 150, 60});
    EXPECT_EQ(view->size(), QSize(150, 60));

    const QImage shot = host.screen()->grabWindow(host.winId()).toImage();
    SaveArtifact(PlatformImageAccess::Make(shot), "embedded-pane");
    EXPECT_EQ(shot.pixel(15, 15) & 0xFFFFFF, 0x30A050u) << "the pane drew into its view";

    // The view leaves the host with the pane and goes once the event loop comes back.
    pane.reset();
    ProcessEvents();
    EXPECT_TRUE(view.isNull());
}

// A child pane that fills its rectangle and counts its end.
class FillingPane final : public LPane {
public:
    FillingPane(LFrame& frame, int& deleted) : LPane(&frame, &frame), mDeleted(deleted) {}
    ~FillingPane() override { ++mDeleted; }
    void Draw(LPort& port) override
    {
        LRectFill fill;
        fill.mRect = mRect;
        SetRGBColor(fill.mColor, 0xC0, 0x30, 0x30, 0);
        fill.Paint(port);
    }
    int& mDeleted;
};

TEST(LEmbeddedPaneTest, AsAFrameItPassesItsStateToItsChildrenAndDrawsThemIntoItsView)
{
    int deleted = 0;
    auto pane = std::make_unique<LEmbeddedPane>(nullptr, nullptr);
    LThemeColorRef grey;
    SetGreyColor(grey, 3);
    pane->SetBackColor(grey);
    auto* child = new FillingPane(*pane, deleted);
    child->SetRect({10, 10, 50, 30});
    pane->SetRect({0, 0, 120, 40});
    EXPECT_EQ(child->Flags() & kLive, 0u);

    QWidget host;
    host.resize(200, 100);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(PlatformEmbeddedViewAccess::Widget(pane->View()));
    host.show();
    EXPECT_EQ(child->Flags() & kLive, kLive) << "the frame's state reached its child";
    ProcessEvents();
    host.repaint();
    const QImage shot = host.screen()->grabWindow(host.winId()).toImage();
    SaveArtifact(PlatformImageAccess::Make(shot), "embedded-frame");
    EXPECT_EQ(shot.pixel(10 + 20, 10 + 20) & 0xFFFFFF, 0xC03030u) << "the child";
    EXPECT_EQ(shot.pixel(10 + 80, 10 + 20) & 0xFFFFFF, 0xC0C0C0u) << "the frame's background";

    pane.reset();
    EXPECT_EQ(deleted, 1) << "the child still linked went with the frame";
    ProcessEvents();
}

}  // namespace

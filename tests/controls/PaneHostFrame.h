#pragma once

// A window frame for the tests of panes in real windows, standing where a frame of the
// framework will stand: it keeps the panes whose container it is, brings them to its state and
// passes its window-shown, active and key changes down, routes its window's clicks and wheel
// deliveries to the pane under the mouse as "LMouse_Click" and "LMouse_Wheel" from the mouse
// object, makes the pane that asks for the focus its focus holder and its keys' target, paints
// its window white and then its panes, and turns its panes' invalidations into the window's
// (recording them). Everything else is recorded and passed on as RecordingFrame does, so the
// application takes the mouse capture.
//
// Its panes must go before it. Main thread only.

#include "framework/LWinGC.h"
#include "framework/native/MWindowView.h"
#include "platform/PlatformImageQt.h"
#include "platform/PlatformWindowQt.h"
#include "tests/framework/RecordingWindowFrame.h"
#include "tests/support/DrawingProbe.h"
#include "tests/support/WindowTestEnvironment.h"

#include <QCursor>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <string>
#include <vector>

class PaneHostFrame : public RecordingFrame {
public:
    // A fixed-size titled window (closable, miniaturizable).
    PaneHostFrame() : RecordingFrame(1, new LWindowStyle(3))
    {
        mColor = 0xFFFFFFFF;
        mOnEvent = [this](LEvent& e) { return Route(e); };
    }
    ~PaneHostFrame() override
    {
        EXPECT_TRUE(mPanes.IsEmpty()) << "panes go before their frame";
        // The window's last events come while only the RecordingFrame is left.
        mOnEvent = nullptr;
    }

    // Shows the window with that content rectangle (screen coordinates), waits until it is key,
    // painted and settled for clicks, and forgets what happened so far.
    bool ShowAt(const CLRect& content)
    {
        mWindow->SetContentRect(content);
        mRect = {0, 0, content.Width(), content.Height()};
        Show();
        const bool shown =
            testsupport::ProcessUntil([&] { return mWindow->Native()->IsKey() && !mPainted.empty(); });
        testsupport::ProcessFor(MWindowView::kFirstMouseMs + 50);
        mEvents.clear();
        mInvalidated.clear();
        mPainted.clear();
        return shown;
    }

    void GetDrawContext(LDrawContext& context) override
    {
        if (!mWindow)
            return;
        context.mNativeWindow = mWindow->Native();
        context.mContentView = mWindow->ContentView();
        context.mVisible = LRegion::FromRect(mRect);
        context.mOrigin = {};
        SetRGBColor(context.mWindowColor, 0xFF, 0xFF, 0xFF, 0);
    }

    void Invalidate(const LRegionRef& redraw, const LRegionRef& erase) override
    {
        if (!HasFlags(kShown | kWindowShown) || !mWindow)
            return;
        LRegionRef area = redraw;
        LRegion::Union(area, erase);
        LRegion::Intersect(area, LRegion::FromRect(mRect));
        if (!area)
            return;
        mInvalidated.push_back(area);
        mWindow->InvalidateRegion(area);
    }

    void OnStateChange(u32 op) override
    {
        switch (op) {
        case kOpWindowShown:
        case kOpWindowHidden:
        case kOpWindowActive:
        case kOpWindowInactive:
        case kOpWindowKey:
        case kOpWindowNotKey:
            for (LPane* pane = mPanes.Front(); pane; pane = SSListOf<LPane>::Next(pane))
                pane->SetState(op);
            break;
        default:
            break;
        }
        RecordingFrame::OnStateChange(op);
    }

    // The pane under a point of the content (last made on top), or null.
    LPane* PaneAt(const CLPoint& point)
    {
        LPane* found = nullptr;
        for (LPane* pane = mPanes.Front(); pane; pane = SSListOf<LPane>::Next(pane)) {
            if (LPane* hit = pane->FindPaneAt(point))
                found = hit;
        }
        return found;
    }

    // What the window shows (the platform's own copy of it), saved as an artefact.
    QImage Screenshot(const std::string& name)
    {
        QWidget* widget = PlatformWindowAccess::Widget(mWindow->Native());
        QWidget* content = PlatformWindowAccess::ContentWidget(mWindow->Native());
        const QImage shot = widget->screen()->grabWindow(widget->winId()).toImage();
        SaveArtifact(PlatformImageAccess::Make(shot), name);
        mContentTop = shot.height() - content->height();
        return shot;
    }
    // The y of the content's top in the last screenshot (below a menu bar or title).
    int mContentTop = 0;

    QWindow* Handle() { return PlatformWindowAccess::Widget(mWindow->Native())->windowHandle(); }
    // A point of the content in the coordinates of the window.
    QPoint InWindow(int x, int y)
    {
        QWidget* content = PlatformWindowAccess::ContentWidget(mWindow->Native());
        return content->mapTo(content->window(), QPoint(x, y));
    }

    // The left button straight from the window system at a point of the content: pressed,
    // dragged with it held, released. Presses and releases are delivered at once; drags when
    // the event loop comes back (Drag lets it).
    void Press(int x, int y, Qt::KeyboardModifiers modifiers = {})
    {
        Mouse(x, y, QEvent::MouseButtonPress, modifiers);
    }
    void Drag(int x, int y)
    {
        Mouse(x, y, QEvent::MouseMove, {});
        testsupport::ProcessEvents();
    }
    void Release(int x, int y) { Mouse(x, y, QEvent::MouseButtonRelease, {}); }
    // A wheel turn over a point of the content, as the window system delivers it (angle in
    // eighths of a degree, 120 a notch); the main loop's pump hands it on a moment later.
    void Wheel(int x, int y, QPoint angle)
    {
        QWidget* content = PlatformWindowAccess::ContentWidget(mWindow->Native());
        const QPointF local(x, y);
        const QPointF global = content->mapToGlobal(local);
        QCursor::setPos(global.toPoint());
        QWheelEvent wheel(local, global, QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(content, &wheel);
    }
    void Click(int x, int y, Qt::KeyboardModifiers modifiers = {})
    {
        Press(x, y, modifiers);
        Release(x, y);
        testsupport::ProcessEvents();
    }

    SSListOf<LPane> mPanes;
    LPane* mHolder = nullptr;  // not owned
    std::vector<LRegionRef> mInvalidated;

private:
    void Mouse(int x, int y, QEvent::Type type, Qt::KeyboardModifiers modifiers)
    {
        QWindow* window = Handle();
        const QPointF local = InWindow(x, y);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const QPointF global = window->mapToGlobal(local);
        // The pointer goes along: the main loop's pump reads where it is.
        QCursor::setPos(global.toPoint());
        qt_handleMouseEvent(window, local, global, held, button, type, modifiers, ++mStamp);
    }

    int mStamp = 100000;

    bool Route(LEvent& e)
    {
        // The senders of these are panes (and still panes while they announce their end).
        if (e.Is(LPane_Constructing)) {
            auto* pane = static_cast<LPane*>(e.mSender);
            mPanes.PushBack(pane);
            if (HasFlags(kShown | kWindowShown))
                pane->SetState(kOpWindowShown);
            if (HasFlags(kEnabled | kWindowActive))
                pane->SetState(kOpWindowActive);
            if (HasFlags(kWindowKey))
                pane->SetState(kOpWindowKey);
            return true;
        }
        if (e.Is(LPane_Destructing)) {
            auto* pane = static_cast<LPane*>(e.mSender);
            mPanes.Remove(pane);
            if (mHolder == pane) {
                mHolder = nullptr;
                mTarget = nullptr;
            }
            return true;
        }
        if (e.Is(LPane_ReqFocus) && e.mSender != this) {
            auto* pane = static_cast<LPane*>(e.mSender);
            if (mHolder != pane) {
                LPane* old = mHolder;
                mHolder = pane;
                mTarget = pane;
                if (old)
                    old->SetState(kOpUnfocus);
                pane->SetState(kOpFocus);
            }
            return true;
        }
        if (e.mSender != mWindow || !mWindow)
            return false;
        if (e.Is(LWindow_Click)) {
            LWinGC port(mWindow->ContentView(), LWinGC::kMeasuring);
            LPane* under = PaneAt(port.ScreenToLocal(gMouse->Location()));
            DispatchEvent(LEvent::Make(LMouse_Click, gMouse, under ? static_cast<LHandler*>(under) : this));
            return true;
        }
        if (e.Is(LWindow_Wheel)) {
            LWinGC port(mWindow->ContentView(), LWinGC::kMeasuring);
            LPane* under = PaneAt(port.ScreenToLocal(gMouse->Location()));
            LHandler* target = under ? static_cast<LHandler*>(under) : this;
            DispatchEvent(LEvent::Make(LMouse_Wheel, gMouse, target));
            return true;
        }
        if (e.Is(LWindow_Update)) {
            LWinGC port(mWindow->ContentView(), LWinGC::kDrawing);
            mPainted.push_back(mWindow->ContentView()->UpdateRects());
            LRectFill fill;
            fill.mRect = mRect;
            SetRGBColor(fill.mColor, u8(mColor >> 16), u8(mColor >> 8), u8(mColor), 0);
            fill.Paint(port);
            const LRegionRef clip = port.Clip();
            for (LPane* child = mPanes.Front(); child; child = SSListOf<LPane>::Next(child)) {
                if (child->Intersects(clip))
                    child->Draw(port);
                child->DrawFocusRing(port);
            }
            return true;
        }
        if (e.Is(LWindow_Focus))
            SetState(kOpWindowKey);
        else if (e.Is(LWindow_Unfocus))
            SetState(kOpWindowNotKey);
        return false;
    }
};

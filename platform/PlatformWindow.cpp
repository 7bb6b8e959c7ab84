/*
 * Builds each window from one Qt top-level widget with a content widget under an optional menu
 * bar, and converts between the content rectangle callers use and the widget geometry Qt wants.
 * Create wires these parts and registers the window; after that, showing, raising and hiding pair
 * a change to the widget with a call to the shared window list. A size the program asks for goes
 * into mAskedSize before the widget changes, so Resized can tell it from a resize by the user.
 * Dispose sets mDisposed first, which silences the delegates, and the widget's later destruction
 * deletes the window object.
 */
#include "platform/PlatformWindow.h"

#include "platform/PlatformContentViewQt.h"
#include "platform/PlatformMenuWidgets.h"
#include "platform/PlatformWindowImpl.h"
#include "platform/PlatformWindowQt.h"
#include "platform/PlatformX11Stacking.h"

#include <QApplication>
#include <QMenuBar>
#include <QWindow>

#include <algorithm>
#include <new>

namespace platformwindow {
namespace {

// Create increments this before using it, so the first window gets 1 and 0 stays free to mean no
// window.
uint64_t gLastNumber = 0;
// The margins last seen on a mapped window with decorations.
PlatformMargins gTitledMargins;

// Right and bottom are exclusive edges, so they come from x plus width and not from
// QRect::right(), which is one less: x 10 and width 100 give 110, not 109.
PlatformRect RectOf(const QRect& r)
{
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

// The subtraction runs in 64 bits because two int32_t edges can lie further apart than an int32_t
// can hold. Reversed edges give a negative size, which SetContentRect clamps to 0.
QRect QRectOf(const PlatformRect& r)
{
    return QRect(r.mLeft, r.mTop, int(int64_t(r.mRight) - r.mLeft),
                 int(int64_t(r.mBottom) - r.mTop));
}

}  // namespace
}  // namespace platformwindow

int32_t PlatformWindow::Impl::MenuBarHeight() const
{
    if (!mMenuBar || !mWidget)
        return 0;
    // A menu bar can wrap onto more rows when the window is narrow, so its height depends on the
    // width. heightForWidth returns -1 when a widget has no such rule; the size hint then decides.
    const int forWidth = mMenuBar->heightForWidth(mWidget->width());
    return forWidth > 0 ? forWidth : mMenuBar->sizeHint().height();
}

void PlatformWindow::Impl::LayOut()
{
    if (!mWidget)
        return;
    const int bar = MenuBarHeight();
    if (mMenuBar)
        mMenuBar->setGeometry(0, 0, mWidget->width(), bar);
    // The content gets what the bar leaves, never less than 0: a widget 15 high with a bar of 20
    // gives a content height of 0, not -5.
    if (mContent)
        mContent->setGeometry(0, bar, mWidget->width(), std::max(0, mWidget->height() - bar));
}

void PlatformWindow::Impl::Resized()
{
    // The layout comes first because the size compared and proposed below is read from the content
    // widget.
    LayOut();
    if (mDisposed || !mWidget || !mContent)
        return;
    const PlatformSize size{mContent->width(), mContent->height()};
    // mInUserResize keeps a resize made by the delegate inside WillResize from asking it again.
    if (mStyle.mResizable && !mInUserResize && !(size == mAskedSize) && mDelegate) {
        // Not a size the program asked for: the user (or the desktop) resizes.
        mInUserResize = true;
        PlatformSize minimum;
        PlatformSize maximum;
        const PlatformSize answer = mDelegate->WillResize(size, minimum, maximum);
        mInUserResize = false;
        // The delegate may have disposed the window during the call. The object itself still
        // exists then, because deleteLater waits for the event loop.
        if (mDisposed || !mWidget)
            return;
        SetLimits(minimum, maximum);
        // Stored before the resize below, so the Resized call it causes finds a match and goes
        // straight to DidResize. That is why this call returns without reporting: a proposal of
        // 503x300 answered with 500x300 under a bar of 20 resizes the widget to 500x320.
        mAskedSize = answer;
        if (!(answer == size)) {
            mWidget->resize(answer.mWidth, answer.mHeight + MenuBarHeight());
            return;
        }
    }
    if (PlatformWindowDelegate* delegate = Delegate())
        delegate->DidResize();
}

void PlatformWindow::Impl::ApplyResizeLimits()
{
    PlatformWindowDelegate* delegate = Delegate();
    if (!mStyle.mResizable || !delegate || !mContent)
        return;
    PlatformSize minimum;
    PlatformSize maximum;
    // Only the limits are wanted here, so the current size is proposed and the answer is dropped.
    delegate->WillResize({mContent->width(), mContent->height()}, minimum, maximum);
    SetLimits(minimum, maximum);
}

// Takes limits for the content and sets them on the widget, which is taller by the menu bar.
void PlatformWindow::Impl::SetLimits(const PlatformSize& minimum, const PlatformSize& maximum)
{
    if (!mWidget)
        return;
    const int bar = MenuBarHeight();
    // A maximum of zero or less, or one at Qt's own cap, means no limit.
    auto wide = [](int32_t v) { return v > 0 && v < QWIDGETSIZE_MAX ? int(v) : QWIDGETSIZE_MAX; };
    // Never tighter than the size the program asked for, which the limits must not undo.
    const int minW = std::min(std::max(0, minimum.mWidth), mAskedSize.mWidth);
    // With a minimum of 200 but an asked height of 150, 150 wins, and a bar of 20 makes the
    // widget's minimum 170. The maximums widen the same way: 400 with 600 asked gives 600.
    const int minH = std::min(std::max(0, minimum.mHeight), mAskedSize.mHeight);
    const int maxW = std::max(wide(maximum.mWidth), mAskedSize.mWidth);
    const int maxH = std::max(wide(maximum.mHeight), mAskedSize.mHeight);
    mWidget->setMinimumSize(minW, std::min(minH + bar, QWIDGETSIZE_MAX));
    // Compared before the bar is added, so an unlimited height stays exactly QWIDGETSIZE_MAX and
    // does not pass Qt's cap.
    mWidget->setMaximumSize(maxW, maxH >= QWIDGETSIZE_MAX - bar ? QWIDGETSIZE_MAX : maxH + bar);
}

void PlatformWindow::Impl::ShowWidget(bool activate)
{
    if (!mWidget)
        return;
    ApplyResizeLimits();
    // ApplyResizeLimits calls the delegate, so the widget is checked again before use.
    if (!mWidget)
        return;
    if (mStyle.mPanel || mStyle.mDialog) {
        // windowHandle() is null until the native window exists, and winId() forces its creation.
        // The parent needs the same below.
        mWidget->winId();
        PlatformWindow::Impl* parent = platformwindow::TransientParentFor(this);
        if (QWindow* handle = mWidget->windowHandle()) {
            QWidget* parentWidget = parent ? parent->mWidget.data() : nullptr;
            if (parentWidget)
                parentWidget->winId();
            // Passing null also clears a parent left from an earlier show, when another window was
            // main.
            handle->setTransientParent(parentWidget ? parentWidget->windowHandle() : nullptr);
        }
    }
    const bool quiet = !activate || mStyle.mShowsWithoutActivating;
    mWidget->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
    // The native window may exist already, from winId above or an earlier show, so it is told
    // directly as well as through the widget's attribute.
    if (QWindow* handle = mWidget->windowHandle())
        handle->setProperty("_q_showWithoutActivating", quiet);
    mWidget->show();
}

PlatformWindow* PlatformWindow::Create(const PlatformWindowStyle& style,
                                       const PlatformRect& contentRect)
{
    // Qt ends the process when a QWidget is made without a QApplication, so this is checked before
    // anything is built.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    auto* impl = new (std::nothrow) Impl;
    auto* window = impl ? new (std::nothrow) PlatformWindow(impl) : nullptr;
    if (!window) {
        delete impl;
        return nullptr;
    }
    impl->mSelf = window;
    impl->mStyle = style;
    impl->mNumber = ++platformwindow::gLastNumber;
    try {
        impl->mWidget = platformwindow::MakeWindowWidget(impl);
        impl->mContent = platformwindow::MakeContentWidget(impl);
        impl->mContentView = PlatformContentViewAccess::Make(impl->mContent);
    } catch (...) {
        // Deleting the top-level widget takes a content widget inside it along. The QPointer then
        // reads null, so the second delete below does nothing.
        delete impl->mWidget.data();
        impl->mContentView = nullptr;
    }
    // Reached both after an exception and when the content view came back null.
    if (!impl->mContentView) {
        delete impl->mWidget.data();
        // With mImpl null the destructor returns at once; otherwise it would unregister a window
        // that was never registered and delete impl, which is deleted here.
        window->mImpl = nullptr;
        delete window;
        delete impl;
        return nullptr;
    }
    // Deleting the widget after Dispose deletes the window with it.
    QObject::connect(impl->mWidget, &QObject::destroyed, [window]() {
        // If the widget dies without Dispose, the window object stays, with mWidget null. The
        // methods check mWidget for that case, and a later Dispose deletes the object itself.
        if (window->mImpl->mDisposed)
            delete window;
    });
    platformwindow::Register(impl);
    window->SetContentRect(contentRect);
    return window;
}

PlatformWindow::~PlatformWindow()
{
    if (!mImpl)
        return;
    // Unregister still reads the impl and may make another window main, so it runs before anything
    // is deleted.
    platformwindow::Unregister(mImpl);
    delete mImpl->mViewDelegate;
    delete mImpl->mDelegate;
    delete mImpl->mContentView;
    delete mImpl;
}

void PlatformWindow::SetDelegates(PlatformWindowDelegate* window, PlatformViewDelegate* view)
{
    // Passing the current delegate again keeps it, so one of the two can be replaced alone.
    // Passing null deletes the old one.
    if (mImpl->mDelegate != window)
        delete mImpl->mDelegate;
    if (mImpl->mViewDelegate != view)
        delete mImpl->mViewDelegate;
    mImpl->mDelegate = window;
    mImpl->mViewDelegate = view;
}

void PlatformWindow::Dispose()
{
    if (mImpl->mDisposed)
        return;
    // Set before Hidden, so this window gets no resign callbacks. Another window may still be told
    // that it became main.
    mImpl->mDisposed = true;
    platformwindow::Hidden(mImpl);
    QWidget* widget = mImpl->mWidget.data();
    // No destroyed signal is left to delete the object, so it happens here.
    if (!widget) {
        delete this;
        return;
    }
    widget->hide();
    widget->deleteLater();
}

uint64_t PlatformWindow::Number() const
{
    return mImpl->mNumber;
}

const PlatformWindowStyle& PlatformWindow::Style() const
{
    return mImpl->mStyle;
}

PlatformContentView* PlatformWindow::ContentView() const
{
    return mImpl->mContentView;
}

bool PlatformWindow::IsVisible() const
{
    // Qt counts a minimized window as visible, so this can be true together with IsMinimized.
    return mImpl->mWidget && !mImpl->mDisposed && mImpl->mWidget->isVisible();
}

bool PlatformWindow::IsMinimized() const
{
    return mImpl->mWidget && mImpl->mWidget->isMinimized();
}

bool PlatformWindow::IsKey() const
{
    return platformwindow::IsKey(mImpl);
}

bool PlatformWindow::IsMain() const
{
    return platformwindow::IsMain(mImpl);
}

void PlatformWindow::SetModal(bool modal)
{
    // Qt takes a new modality only when the window is shown next.
    if (mImpl->mWidget)
        mImpl->mWidget->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
}

// The caller must have checked mWidget. activate matters only when the window is hidden; one
// already shown is just raised, and MakeKey asks for the activation itself.
void PlatformWindow::Impl::ToFront(bool activate)
{
    if (!mWidget->isVisible()) {
        ShowWidget(activate);
        platformwindow::Shown(this, nullptr);
    } else {
        mWidget->raise();
        platformwindow::Raised(this);
    }
}

void PlatformWindow::OrderFront()
{
    if (!mImpl->mDisposed && mImpl->mWidget)
        mImpl->ToFront(false);
}

void PlatformWindow::OrderBehind(PlatformWindow* other)
{
    if (mImpl->mDisposed || !mImpl->mWidget)
        return;
    // Null, the window itself and a window not on screen all fall back to OrderFront.
    Impl* front = other && other != this && other->IsVisible() ? other->mImpl : nullptr;
    if (!front) {
        OrderFront();
        return;
    }
    if (!mImpl->mWidget->isVisible())
        mImpl->ShowWidget(false);
    // Where an exact restack is not possible, raising the other window leaves it above this one.
    // The list records this window directly behind it either way.
    if (!PlatformX11RestackBelow(mImpl->mWidget, front->mWidget))
        front->mWidget->raise();
    platformwindow::Shown(mImpl, front);
}

void PlatformWindow::MakeKey()
{
    if (mImpl->mDisposed || !mImpl->mWidget)
        return;
    mImpl->ToFront(true);
    // Needed even after ToFront(true), because a style that shows without activating keeps that
    // show quiet.
    mImpl->mWidget->activateWindow();
}

void PlatformWindow::MakeKeyAtOnce()
{
    if (mImpl->mDisposed || !mImpl->mWidget)
        return;
    MakeKey();
    // The desktop's own activation arriving later finds the window already key and reports nothing
    // twice.
    platformwindow::Activated(mImpl);
}

void PlatformWindow::OrderOut()
{
    // Cleared first, so a window ordered out while the application is inactive does not come back
    // with it.
    mImpl->mHiddenForDeactivation = false;
    if (!mImpl->mWidget)
        return;
    platformwindow::Hidden(mImpl);
    mImpl->mWidget->hide();
}

PlatformRect PlatformWindow::ContentRect() const
{
    if (!mImpl->mWidget || !mImpl->mContent)
        return {};
    const QPoint origin = mImpl->mContent->mapToGlobal(QPoint(0, 0));
    return platformwindow::RectOf(QRect(origin, mImpl->mContent->size()));
}

PlatformMargins PlatformWindow::FrameMargins() const
{
    if (!mImpl->mStyle.mTitled || !mImpl->mWidget)
        return {};
    // Before the first mapping Qt cannot know the decorations. Null margins count as not known
    // yet, so the shared value from another titled window is used.
    QWindow* handle = mImpl->mMapped ? mImpl->mWidget->windowHandle() : nullptr;
    if (handle) {
        const QMargins m = handle->frameMargins();
        if (!m.isNull()) {
            platformwindow::gTitledMargins = {m.left(), m.top(), m.right(), m.bottom()};
            return platformwindow::gTitledMargins;
        }
    }
    return platformwindow::gTitledMargins;
}

PlatformRect PlatformWindow::FrameForContent(const PlatformRect& contentRect) const
{
    const PlatformMargins m = FrameMargins();
    // Content (100, 100, 300, 200) with margins of 1, 30, 1, 1 and a bar of 20 gives the frame
    // (99, 50, 301, 201). The sums run in 64 bits and are clamped, so edges near the int32_t
    // limits do not overflow.
    const int64_t top = int64_t(contentRect.mTop) - m.mTop - mImpl->MenuBarHeight();
    auto clamp = [](int64_t v) {
        return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    };
    return {clamp(int64_t(contentRect.mLeft) - m.mLeft), clamp(top),
            clamp(int64_t(contentRect.mRight) + m.mRight),
            clamp(int64_t(contentRect.mBottom) + m.mBottom)};
}

PlatformRect PlatformWindow::FrameRect() const
{
    return FrameForContent(ContentRect());
}

void PlatformWindow::SetContentRect(const PlatformRect& contentRect)
{
    QWidget* widget = mImpl->mWidget.data();
    if (!widget)
        return;
    const QRect content = platformwindow::QRectOf(contentRect);
    const int bar = mImpl->MenuBarHeight();
    // Qt's own limit on the size of a widget.
    const int width = std::clamp(content.width(), 0, QWIDGETSIZE_MAX);
    const int height = std::clamp(content.height(), 0, QWIDGETSIZE_MAX - bar);
    // Stored before any call that can resize the widget, or Resized would take the change for the
    // user's.
    mImpl->mAskedSize = {width, height};
    if (!mImpl->mStyle.mResizable) {
        widget->setFixedSize(width, height + bar);
    } else {
        // The limits of the last resize must not undo the size asked for now.
        if (width < widget->minimumWidth() || height + bar < widget->minimumHeight())
            widget->setMinimumSize(std::min(width, widget->minimumWidth()),
                                   std::min(height + bar, widget->minimumHeight()));
        if (width > widget->maximumWidth() || height + bar > widget->maximumHeight())
            widget->setMaximumSize(std::max(width, widget->maximumWidth()),
                                   std::max(height + bar, widget->maximumHeight()));
    }
    // The widget starts one bar above the content: content (100, 100, 500, 400) under a bar of 20
    // puts it at (100, 80), 400 wide and 320 high.
    widget->setGeometry(content.x(), content.y() - bar, width, height + bar);
    // A hidden widget gets its resize event only when shown, and an unchanged geometry sends none,
    // so the children are placed here for ContentRect to be right at once.
    mImpl->LayOut();
}

void PlatformWindow::SetTitle(const char* utf8)
{
    if (mImpl->mWidget)
        mImpl->mWidget->setWindowTitle(QString::fromUtf8(utf8 ? utf8 : ""));
}

void PlatformWindow::SetAcceptsDrops(bool accepts)
{
    mImpl->mAcceptsDrops = accepts;
    if (mImpl->mContent)
        mImpl->mContent->setAcceptDrops(accepts);
}

void PlatformWindow::SetMenuBar(PlatformMenuBar* bar)
{
    PlatformWindowAccess::SetMenuBar(this, bar ? PlatformMenuBarWidget(*bar) : nullptr);
}

void PlatformWindow::Invalidate(const PlatformRect& rect)
{
    if (mImpl->mContent && !mImpl->mDisposed)
        mImpl->mContent->update(platformwindow::QRectOf(rect));
}

void PlatformWindow::DisplayNow()
{
    if (!mImpl->mWidget || mImpl->mDisposed || !mImpl->mWidget->isVisible())
        return;
    // What Qt sends itself to paint the dirty areas of a window now.
    QEvent update(QEvent::UpdateRequest);
    // sendEvent delivers before it returns and does not take the event over, so an event on the
    // stack will do.
    QCoreApplication::sendEvent(mImpl->mWidget, &update);
}

QWidget* PlatformWindowAccess::Widget(PlatformWindow* window)
{
    return window && !window->mImpl->mDisposed ? window->mImpl->mWidget.data() : nullptr;
}

QWidget* PlatformWindowAccess::ContentWidget(PlatformWindow* window)
{
    return window && !window->mImpl->mDisposed ? window->mImpl->mContent.data() : nullptr;
}

PlatformWindow* PlatformWindowAccess::FromWidget(QWidget* widget)
{
    // A widget at any depth works, since window() climbs to its top-level widget. Widgets outside
    // these windows and those of disposed ones give null.
    PlatformWindow::Impl* impl = platformwindow::WithWidget(widget ? widget->window() : nullptr);
    return impl ? impl->mSelf : nullptr;
}

void PlatformWindowAccess::SetMenuBar(PlatformWindow* window, QWidget* menuBar)
{
    if (!window || !window->mImpl->mWidget)
        return;
    PlatformWindow::Impl* impl = window->mImpl;
    if (impl->mMenuBar == menuBar)
        return;
    // Measured before the bar changes, because the content moves with the bar's height. Restoring
    // it below makes the widget grow upwards: a first bar of 20 moves its top up by 20 and adds 20
    // to its height.
    const PlatformRect content = window->ContentRect();
    delete impl->mMenuBar.data();
    impl->mMenuBar = menuBar;
    if (menuBar) {
        menuBar->setParent(impl->mWidget);
        // setParent hides a widget, so it has to be shown again.
        menuBar->show();
    }
    window->SetContentRect(content);
}

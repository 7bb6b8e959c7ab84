// The widgets of a window (platform/PlatformWindow.h): the top-level widget and its content
// view, which turn Qt's events into the delegates' callbacks.

#include "platform/PlatformClock.h"
#include "platform/PlatformContentViewQt.h"
#include "platform/PlatformWindowImpl.h"

#include <QChildEvent>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QWheelEvent>

namespace platformwindow {
namespace {

// The event that delivers a held drag move once the event loop comes back.
const QEvent::Type kFlushDragEvent = QEvent::Type(QEvent::registerEventType());

// Qt text is UTF-16, so it is converted to whole code points first: the surrogate pair D83D DE00
// gives 0x1F600, not its first half. Keys that carry no text give 0.
uint32_t FirstCodePoint(const QString& text)
{
    if (text.isEmpty())
        return 0;
    const QList<uint> ucs4 = text.toUcs4();
    return ucs4.isEmpty() ? 0 : ucs4.front();
}

// A panel wins when a style asks for both panel and dialog. The button flags matter only for
// titled windows; a frameless one has no bar to hold them.
Qt::WindowFlags FlagsOf(const PlatformWindowStyle& style)
{
    Qt::WindowFlags flags = style.mPanel ? Qt::Tool : style.mDialog ? Qt::Dialog : Qt::Window;
    if (!style.mTitled) {
        flags |= Qt::FramelessWindowHint;
    } else {
        // CustomizeWindowHint turns off the default title bar decorations, so only the buttons
        // asked for here are requested. A titled, closable window of fixed size gets a close
        // button and no maximize button.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
        if (style.mClosable)
            flags |= Qt::WindowCloseButtonHint;
        if (style.mMinimizable)
            flags |= Qt::WindowMinimizeButtonHint;
        if (style.mResizable && !style.mPanel && !style.mDialog)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    // Panels float and dialogs stay above them, as their levels ask.
    if (style.mPanel || style.mDialog)
        flags |= Qt::WindowStaysOnTopHint;
    if (style.mIgnoresMouse)
        flags |= Qt::WindowTransparentForInput;
    return flags;
}

// The content view: every click, key and paint of the window goes through it.
class ContentWidget final : public QWidget {
public:
    ContentWidget(PlatformWindow::Impl* window, QWidget* parent) : QWidget(parent), mWindow(window)
    {
        // Without tracking, Qt sends move events only while a button is held, and MouseMoved would
        // not be called for plain moves.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        setContextMenuPolicy(Qt::DefaultContextMenu);
    }

    // Delivers a drag move held back for coalescing.
    void FlushDrag()
    {
        if (!mHasHeldDrag)
            return;
        // Cleared before the callback, so that a flush nested inside MouseDragged cannot deliver
        // the same move twice.
        mHasHeldDrag = false;
        if (PlatformViewDelegate* view = mWindow->ViewDelegate())
            view->MouseDragged(mHeldDrag);
    }

protected:
    bool event(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::ChildAdded:
            // The framework routes every click; native children never see one.
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child()))
                child->setAttribute(Qt::WA_TransparentForMouseEvents);
            break;
        // Qt asks this before it tries its shortcuts; once accepted, the key arrives as an
        // ordinary key press and reaches Key.
        case QEvent::ShortcutOverride:
            // Key equivalents belong to the framework, never to Qt's shortcuts.
            e->accept();
            return true;
        default:
            // The type is registered at run time, so it cannot be a case label.
            if (e->type() == kFlushDragEvent) {
                // Cleared before the flush, so that a drag arriving during the callback posts an
                // event of its own.
                mFlushPosted = false;
                FlushDrag();
                return true;
            }
            break;
        }
        return QWidget::event(e);
    }

    // Refusing the focus change lets Tab and Backtab through to keyPressEvent like other keys.
    bool focusNextPrevChild(bool) override { return false; }

    void paintEvent(QPaintEvent* e) override
    {
        if (!mWindow->mContentView)
            return;
        // The scope lives until the function returns, so it surrounds the whole of DrawRect.
        PlatformPaintScope scope(*mWindow->mContentView, e);
        if (PlatformViewDelegate* view = mWindow->ViewDelegate())
            view->DrawRect();
    }

    void mousePressEvent(QMouseEvent* e) override { Mouse(e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { Mouse(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { Mouse(e); }
    void mouseMoveEvent(QMouseEvent* e) override { Mouse(e); }

    void wheelEvent(QWheelEvent* e) override
    {
        e->accept();
        // A held drag happened before this event, so the delegate must hear of it first.
        FlushDrag();
        PlatformWheelEvent wheel;
        wheel.mX = e->globalPosition().x();
        wheel.mY = e->globalPosition().y();
        wheel.mModifiers = PlatformModifiersFromQt(uint32_t(e->modifiers().toInt()));
        // Angle deltas are in eighths of a degree, 120 for one notch of a common wheel. Pixel
        // deltas are zero on devices that report none, so both are passed on.
        PlatformWheelDeltaFromQt(e->angleDelta().x(), e->angleDelta().y(), e->pixelDelta().x(),
                                 e->pixelDelta().y(), wheel);
        if (PlatformViewDelegate* view = mWindow->ViewDelegate())
            view->ScrollWheel(wheel);
    }

    void keyPressEvent(QKeyEvent* e) override { Key(e, true); }
    void keyReleaseEvent(QKeyEvent* e) override { Key(e, false); }

    // These four belong to drag and drop between widgets or applications; they have nothing to do
    // with the held mouse drag.
    void dragEnterEvent(QDragEnterEvent* e) override { DragEntered(mWindow, e); }
    void dragMoveEvent(QDragMoveEvent* e) override { DragMoved(mWindow, e); }
    void dragLeaveEvent(QDragLeaveEvent*) override { DragLeft(mWindow); }
    void dropEvent(QDropEvent* e) override { Dropped(mWindow, e); }

    void contextMenuEvent(QContextMenuEvent* e) override
    {
        e->accept();
        PlatformMouseEvent press;
        // A request made by the mouse reuses the press stored by Mouse, with its original number,
        // time and position. One from the keyboard has no press, so an event is made up at the
        // position Qt gives.
        if (e->reason() == QContextMenuEvent::Mouse && mHasContextPress) {
            press = mContextPress;
        } else {
            press = MakeEvent(kPlatformRightMouseDown, QPointF(e->globalPos()),
                              uint32_t(e->modifiers().toInt()));
        }
        // When the request comes before the button's release, this keeps the release from asking
        // for the menu again.
        mHasContextPress = false;
        if (PlatformViewDelegate* view = mWindow->ViewDelegate())
            view->MenuForEvent(press);
    }

private:
    // Positions are global, not relative to the widget. Each call takes a new event number, so
    // drag moves that are later overwritten use up numbers too.
    static PlatformMouseEvent MakeEvent(uint32_t type, const QPointF& global, uint32_t qtModifiers)
    {
        PlatformMouseEvent event;
        event.mType = type;
        event.mNumber = PlatformNextInputEventNumber();
        event.mTimeMs = uint32_t(PlatformMonotonicMs());
        event.mX = global.x();
        event.mY = global.y();
        event.mModifiers = PlatformModifiersFromQt(qtModifiers);
        return event;
    }

    // Left drags are coalesced: each new one overwrites the held one, and the posted event
    // delivers the last. Moves to x = 10, 14 and 20 before the event loop returns give a single
    // MouseDragged at 20. Other mouse events flush the held drag and are handled at once.
    void Mouse(QMouseEvent* e)
    {
        e->accept();
        const uint32_t type = PlatformMouseTypeFromQt(uint32_t(e->type()), uint32_t(e->button()),
                                                      uint32_t(e->buttons().toInt()));
        const PlatformMouseEvent event =
            MakeEvent(type, e->globalPosition(), uint32_t(e->modifiers().toInt()));
        if (type == kPlatformLeftMouseDragged) {
            mHeldDrag = event;
            mHasHeldDrag = true;
            // At most one flush event is pending. If another event flushes the drag early, the
            // pending one delivers whatever drag is held by then, or nothing. Qt owns the posted
            // event and drops it if the widget is destroyed first.
            if (!mFlushPosted) {
                mFlushPosted = true;
                QCoreApplication::postEvent(this, new QEvent(kFlushDragEvent));
            }
            return;
        }
        // The last drag position must reach the delegate before the button's release does.
        FlushDrag();
        // Fetched after the flush, whose callback may have changed the delegate.
        PlatformViewDelegate* view = mWindow->ViewDelegate();
        switch (type) {
        case kPlatformLeftMouseDown: {
            const bool wasKey = IsKey(mWindow);
            if (view)
                view->MouseDown(event, wasKey);
            break;
        }
        case kPlatformLeftMouseUp:
            if (view)
                view->MouseUp(event);
            break;
        case kPlatformMouseMoved:
            if (view)
                view->MouseMoved(event);
            break;
        case kPlatformRightMouseDown:
            // Held until the context-menu request it carries, and delivered with it.
            mContextPress = event;
            mHasContextPress = true;
            break;
        case kPlatformRightMouseUp:
            // A press without a request (the desktop asked for none) still is one.
            if (mHasContextPress) {
                // Cleared first, because the callback may run an event loop of its own in which
                // further events reach this widget.
                mHasContextPress = false;
                if (view)
                    view->MenuForEvent(mContextPress);
            }
            break;
        default:
            break;
        }
    }

    void Key(QKeyEvent* e, bool pressed)
    {
        e->accept();
        FlushDrag();
        const PlatformKeyEvent key = PlatformKeyEventFromQt(
            pressed, e->key(), uint32_t(e->modifiers().toInt()), FirstCodePoint(e->text()),
            e->nativeScanCode(), e->isAutoRepeat());
        PlatformViewDelegate* view = mWindow->ViewDelegate();
        if (!view)
            return;
        // Tested before the direction, since a change of modifiers is reported the same way for
        // press and release.
        if (key.mType == kPlatformFlagsChanged)
            view->FlagsChanged(key);
        else if (pressed)
            view->KeyDown(key);
        else
            view->KeyUp(key);
    }

    PlatformWindow::Impl* mWindow;  // not owned; outlives the widget
    // Meaningful only while mHasHeldDrag is set.
    PlatformMouseEvent mHeldDrag;
    // Meaningful only while mHasContextPress is set.
    PlatformMouseEvent mContextPress;
    bool mHasHeldDrag = false;
    // True from posting the flush event until it is handled, even if the drag was flushed earlier.
    bool mFlushPosted = false;
    bool mHasContextPress = false;
};

// The top-level widget: it reports activation, closing, moving and resizing, and leaves input to
// the content view.
class WindowWidget final : public QWidget {
public:
    WindowWidget(PlatformWindow::Impl* window, Qt::WindowFlags flags)
        : QWidget(nullptr, flags), mWindow(window)
    {
    }

protected:
    bool event(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::WindowActivate:
            // Gives the content view the keyboard unless a child already holds the window's focus;
            // a focused text field keeps it. This comes before Activated, so the focus is in place
            // when that runs.
            if (mWindow->mContent && (!focusWidget() || focusWidget() == this))
                mWindow->mContent->setFocus(Qt::ActiveWindowFocusReason);
            Activated(mWindow);
            break;
        case QEvent::WindowDeactivate:
            Deactivated(mWindow);
            break;
        default:
            break;
        }
        return QWidget::event(e);
    }

    bool focusNextPrevChild(bool) override { return false; }

    void closeEvent(QCloseEvent* e) override
    {
        // Ignoring the event stops Qt from hiding the widget itself. The window goes away only
        // through OrderOut, after the delegate agrees; without a delegate a close request does
        // nothing.
        e->ignore();
        if (PlatformWindowDelegate* delegate = mWindow->Delegate()) {
            // ShouldClose may dispose of the window, so mDisposed is read after the call and
            // before mSelf is used.
            if (delegate->ShouldClose() && !mWindow->mDisposed)
                mWindow->mSelf->OrderOut();
        }
    }

    void resizeEvent(QResizeEvent*) override { mWindow->Resized(); }

    void moveEvent(QMoveEvent*) override
    {
        if (PlatformWindowDelegate* delegate = mWindow->Delegate())
            delegate->DidMove();
    }

    void showEvent(QShowEvent*) override { mWindow->mMapped = true; }

private:
    PlatformWindow::Impl* mWindow;  // not owned; outlives the widget
};

}  // namespace

QWidget* MakeWindowWidget(PlatformWindow::Impl* window)
{
    return new WindowWidget(window, FlagsOf(window->mStyle));
}

// Needs mWidget to be set already: it becomes the parent, which in Qt also deletes the content
// view along with itself.
QWidget* MakeContentWidget(PlatformWindow::Impl* window)
{
    return new ContentWidget(window, window->mWidget);
}

}  // namespace platformwindow

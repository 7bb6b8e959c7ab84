// Drag and drop on QDrag and the drop events of the content view (platform/PlatformDrag.h).

#include "platform/PlatformDrag.h"

#include "platform/PlatformImageQt.h"
#include "platform/PlatformInputEvents.h"
#include "platform/PlatformMimeQt.h"
#include "platform/PlatformWindowImpl.h"
#include "platform/PlatformWindowQt.h"

#include <QDrag>
#include <QDropEvent>
#include <QPixmap>
#include <QPointer>

namespace {

bool gRunning = false;

uint32_t BitOf(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction: return kPlatformDragCopy;
    case Qt::LinkAction: return kPlatformDragLink;
    case Qt::MoveAction: return kPlatformDragMove;
    default: return 0;
    }
}

uint32_t BitsOf(Qt::DropActions actions)
{
    uint32_t bits = 0;
    for (Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction, Qt::MoveAction}) {
        if (actions.testFlag(action))
            bits |= BitOf(action);
    }
    return bits;
}

Qt::DropActions ActionsOf(uint32_t bits)
{
    Qt::DropActions actions;
    for (Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction, Qt::MoveAction}) {
        if (bits & BitOf(action))
            actions |= action;
    }
    return actions;
}

// The action for the operations a drop target answered: the proposed one when they allow it
// (generic allows any), else copy, move or link; none that the source does not allow.
Qt::DropAction ActionFor(uint32_t operations, const QDropEvent* event)
{
    const Qt::DropActions possible = event->possibleActions();
    const Qt::DropAction proposed = event->proposedAction();
    if (possible.testFlag(proposed) &&
        (operations & (BitOf(proposed) | kPlatformDragGeneric)) && BitOf(proposed))
        return proposed;
    for (Qt::DropAction action : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction}) {
        if ((operations & BitOf(action)) && possible.testFlag(action))
            return action;
    }
    return Qt::IgnoreAction;
}

// The dragged data, read while a drop callback runs.
class DropSource final : public PlatformMimeSource {
public:
    explicit DropSource(const QMimeData* data) : mData(data) {}
    bool HasFormat(const char* mimeType) override
    {
        return platformmime::HasFormat(mData, mimeType);
    }
    bool ReadFormat(const char* mimeType, std::string& bytes) override
    {
        return platformmime::ReadFormat(mData, mimeType, bytes);
    }
    bool HasText() override { return platformmime::HasText(mData); }
    bool ReadText(std::string& text) override { return platformmime::ReadText(mData, text); }

private:
    const QMimeData* mData;  // the event's
};

PlatformDragInfo InfoOf(QWidget* view, const QDropEvent* event, DropSource& source)
{
    PlatformDragInfo info;
    const QPoint global = view->mapToGlobal(event->position().toPoint());
    info.mX = global.x();
    info.mY = global.y();
    info.mFromHere = event->source() != nullptr;
    // The event's own keys: the drag's loop holds the mouse, so no mouse event carries them.
    info.mModifiers = PlatformModifiersFromQt(uint32_t(event->modifiers().toInt()));
    info.mSourceMask =
        BitsOf(event->possibleActions()) | (info.mFromHere ? kPlatformDragGeneric : 0);
    info.mData = &source;
    return info;
}

void Answer(QDropEvent* event, uint32_t operations)
{
    const Qt::DropAction action = ActionFor(operations, event);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

}  // namespace

namespace platformwindow {

namespace {

// The delegate that hears of drops on the window, or null (the event ignored).
PlatformWindowDelegate* DropDelegate(PlatformWindow::Impl* window, QDropEvent* event)
{
    PlatformWindowDelegate* delegate = window->Delegate();
    if (delegate && window->mAcceptsDrops && window->mContent)
        return delegate;
    event->ignore();
    return nullptr;
}

}  // namespace

void DragEntered(PlatformWindow::Impl* window, QDragEnterEvent* event)
{
    PlatformWindowDelegate* delegate = DropDelegate(window, event);
    if (!delegate)
        return;
    DropSource source(event->mimeData());
    uint32_t operations = 0;
    if (!delegate->DraggingEntered(InfoOf(window->mContent, event, source), operations)) {
        event->ignore();
        return;
    }
    // The window takes part: it hears of the moves, even while nothing may be dropped yet.
    const Qt::DropAction action = ActionFor(operations, event);
    event->setDropAction(action);
    event->accept();
}

void DragMoved(PlatformWindow::Impl* window, QDragMoveEvent* event)
{
    PlatformWindowDelegate* delegate = DropDelegate(window, event);
    if (!delegate)
        return;
    DropSource source(event->mimeData());
    Answer(event, delegate->DraggingUpdated(InfoOf(window->mContent, event, source)));
}

void DragLeft(PlatformWindow::Impl* window)
{
    if (PlatformWindowDelegate* delegate = window->Delegate())
        delegate->DraggingExited();
}

void Dropped(PlatformWindow::Impl* window, QDropEvent* event)
{
    PlatformWindowDelegate* delegate = DropDelegate(window, event);
    if (!delegate)
        return;
    DropSource source(event->mimeData());
    Answer(event, delegate->PerformDrop(InfoOf(window->mContent, event, source)));
}

}  // namespace platformwindow

uint32_t PlatformDrag::Run(PlatformWindow* window, PlatformMimeData& data, const PlatformImage& image,
                           int32_t hotX, int32_t hotY, uint32_t allowed, bool localOnly)
{
    QWidget* view = PlatformWindowAccess::ContentWidget(window);
    if (!view || gRunning || data.IsEmpty())
        return 0;
    Qt::DropAction done = Qt::IgnoreAction;
    bool inside = false;
    try {
        // Qt deletes the drag once it is over; the drag owns the data.
        QPointer<QDrag> drag = new QDrag(view);
        drag->setMimeData(data.Take());
        const QImage& picture = PlatformImageAccess::Get(image);
        if (!picture.isNull()) {
            drag->setPixmap(QPixmap::fromImage(picture));
            drag->setHotSpot(QPoint(hotX, hotY));
        }
        Qt::DropActions actions = ActionsOf(allowed);
        if (!actions)
            actions = Qt::CopyAction;
        gRunning = true;
        done = drag->exec(actions);
        gRunning = false;
        inside = drag && drag->target() != nullptr;
    } catch (...) {
        gRunning = false;
        return 0;
    }
    if (done == Qt::IgnoreAction)
        return 0;
    if (!inside)
        return localOnly ? 0 : kPlatformDragCopy;
    return BitOf(done);
}

bool PlatformDrag::IsRunning()
{
    return gRunning;
}

/*
 * Makes shared cursor objects from PNG data or a name table and puts one at a time in effect as
 * Qt's application override cursor. A made cursor's Set and the shape function both end in
 * SetOverride, which compares serial numbers to skip a cursor already in effect. The serials and
 * the application they were set for are globals without a lock, so calls must stay on one thread.
 */
#include "platform/PlatformCursorQt.h"

#include "platform/PlatformImageQt.h"

#include <QGuiApplication>
#include <QPixmap>

#include <cstring>

struct PlatformCursor::Impl {
    QCursor mCursor;
    uint64_t mSerial; // the same for copies; tells whether this cursor is the one in effect
};

namespace {

QGuiApplication* GuiApp()
{
    // Null also when the instance is a plain QCoreApplication, as the cast checks the real type.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

// Serials 1 to 3 are the shapes; made cursors count on from there.
uint64_t gLastSerial = 3;
uint64_t gCurrentSerial = 0;                 // 0: the program has set no cursor
const QGuiApplication* gCursorApp = nullptr; // the application object it was set for

void SetOverride(const QCursor& cursor, uint64_t serial)
{
    QGuiApplication* app = GuiApp();
    if (!app)
        return;
    // A new application object starts with no override cursor, so the serial remembered for the
    // old one must not count. The pointer is only compared, never followed.
    if (gCursorApp != app) {
        gCursorApp = app;
        gCurrentSerial = 0;
    }
    if (serial == gCurrentSerial)
        return;
    try {
        // Qt stacks override cursors: the first is pushed and later ones replace the top, so this
        // code keeps one entry.
        if (gCurrentSerial == 0)
            QGuiApplication::setOverrideCursor(cursor);
        else
            QGuiApplication::changeOverrideCursor(cursor);
        // Recorded only after Qt took the cursor, so a throw leaves the old serial and the next
        // call tries again.
        gCurrentSerial = serial;
    } catch (...) {
    }
}

struct NamedCursor {
    const char* mName;
    Qt::CursorShape mShape;
};

const NamedCursor kNamedCursors[] = {
    {"arrowCursor", Qt::ArrowCursor},
    {"IBeamCursor", Qt::IBeamCursor},
    {"crosshairCursor", Qt::CrossCursor},
    {"pointingHandCursor", Qt::PointingHandCursor},
    {"openHandCursor", Qt::OpenHandCursor},
    {"closedHandCursor", Qt::ClosedHandCursor},
    {"operationNotAllowedCursor", Qt::ForbiddenCursor},
    {"dragCopyCursor", Qt::DragCopyCursor},
    {"dragLinkCursor", Qt::DragLinkCursor},
    {"resizeLeftRightCursor", Qt::SizeHorCursor},
    {"resizeLeftCursor", Qt::SizeHorCursor},
    {"resizeRightCursor", Qt::SizeHorCursor},
    {"resizeUpDownCursor", Qt::SizeVerCursor},
    {"resizeUpCursor", Qt::SizeVerCursor},
    {"resizeDownCursor", Qt::SizeVerCursor},
};

}  // namespace

PlatformCursor PlatformCursor::FromPng(const void* bytes, size_t size, const PlatformPoint& hotSpot)
{
    PlatformCursor out;
    if (!GuiApp())
        return out;
    const PlatformImage image = PlatformImage::FromPng(bytes, size);
    if (!image.IsValid())
        return out;
    try {
        const QPixmap pixmap = QPixmap::fromImage(PlatformImageAccess::Get(image));
        if (pixmap.isNull())
            return out;
        out.mImpl = std::make_shared<const Impl>(
            Impl{QCursor(pixmap, hotSpot.mX, hotSpot.mY), ++gLastSerial});
    } catch (...) {
        out.mImpl = nullptr;
    }
    return out;
}

PlatformCursor PlatformCursor::FromName(const char* name)
{
    PlatformCursor out;
    if (!name || !GuiApp())
        return out;
    for (const NamedCursor& named : kNamedCursors) {
        if (std::strcmp(named.mName, name) == 0) {
            try {
                // Each call takes a new serial, so two cursors made from one name count as
                // different, while copies of one count as the same.
                out.mImpl =
                    std::make_shared<const Impl>(Impl{QCursor(named.mShape), ++gLastSerial});
            } catch (...) {
                out.mImpl = nullptr;
            }
            break;
        }
    }
    return out;
}

bool PlatformCursor::IsValid() const
{
    return mImpl != nullptr;
}

void PlatformCursor::Set() const
{
    if (mImpl)
        SetOverride(mImpl->mCursor, mImpl->mSerial);
}

void PlatformSetCursorShape(uint32_t shape)
{
    if (!GuiApp())
        return;
    // The kind doubles as the serial: shape 7 gives 1, the arrow, and asking for it twice changes
    // nothing.
    const uint64_t kind = shape == 2 || shape == 3 ? shape : 1;
    const Qt::CursorShape qtShape = kind == 2   ? Qt::IBeamCursor
                                    : kind == 3 ? Qt::CrossCursor
                                                : Qt::ArrowCursor;
    SetOverride(QCursor(qtShape), kind);
}

QCursor PlatformCursorAccess::Get(const PlatformCursor& cursor)
{
    return cursor.mImpl ? cursor.mImpl->mCursor : QCursor(Qt::ArrowCursor);
}

#include "platform/PlatformInputSettings.h"

#include <QCursor>
#include <QGuiApplication>
#include <QStyleHints>

namespace {

constexpr uint32_t kKeyRepeatDelayMs = 500;

QGuiApplication* GuiApp()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

uint32_t gCursorShape = 0;              // 0: the program has not set one
const QGuiApplication* gCursorApp = nullptr;  // the application object it was set for

uint32_t CursorKind(uint32_t shape)
{
    return shape == 2 || shape == 3 ? shape : 1;
}

}  // namespace

bool PlatformDoubleClickMs(uint32_t& ms)
{
    ms = 0;
    if (!GuiApp())
        return false;
    try {
        int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        ms = interval > 0 ? uint32_t(interval) : 0;
        return true;
    } catch (...) {
        return false;
    }
}

uint32_t PlatformKeyRepeatDelayMs()
{
    return kKeyRepeatDelayMs;
}

uint32_t PlatformKeyRepeatIntervalMs()
{
    // Qt's own default when there is nobody to ask.
    int rate = 30;
    if (GuiApp()) {
        try {
            rate = QGuiApplication::styleHints()->keyboardAutoRepeatRate();
        } catch (...) {
        }
    }
    return PlatformRepeatIntervalForRate(rate);
}

uint32_t PlatformRepeatIntervalForRate(int32_t ratePerSecond)
{
    return 1000u / uint32_t(ratePerSecond > 0 ? ratePerSecond : 1);
}

void PlatformSetCursorShape(uint32_t shape)
{
    QGuiApplication* app = GuiApp();
    if (!app)
        return;
    if (gCursorApp != app) {
        gCursorApp = app;
        gCursorShape = 0;
    }
    const uint32_t kind = CursorKind(shape);
    if (kind == gCursorShape)
        return;
    const Qt::CursorShape qtShape = kind == 2   ? Qt::IBeamCursor
                                    : kind == 3 ? Qt::CrossCursor
                                                : Qt::ArrowCursor;
    try {
        if (gCursorShape == 0)
            QGuiApplication::setOverrideCursor(QCursor(qtShape));
        else
            QGuiApplication::changeOverrideCursor(QCursor(qtShape));
        gCursorShape = kind;
    } catch (...) {
    }
}

/*
 * Reads the double-click interval and the key repeat rate from Qt's style hints, with fixed
 * answers where Qt cannot be asked.
 */
#include "platform/PlatformInputSettings.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace {

constexpr uint32_t kKeyRepeatDelayMs = 500;

QGuiApplication* GuiApp()
{
    // Null without an application object and also for a plain QCoreApplication.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

}  // namespace

bool PlatformDoubleClickMs(uint32_t& ms)
{
    ms = 0;
    if (!GuiApp())
        return false;
    try {
        int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        // A negative interval would turn into a huge unsigned one, so it becomes 0.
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
    // A rate of 30 gives 33 ms; above 1000 the result is 0.
    return 1000u / uint32_t(ratePerSecond > 0 ? ratePerSecond : 1);
}

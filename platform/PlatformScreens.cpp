/*
 * Turns Qt's live QScreen objects into plain records with process-wide numbers. The public
 * functions check for a QGuiApplication before asking Qt about screens, and take their numbers
 * from IdOf, which finds or adds them in gIds; that shared table lets a number from one call be
 * looked up by another. An exception becomes the failure value of the function it reached.
 */
#include "platform/PlatformScreens.h"

#include <utility>

#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QScreen>

namespace {

// Identifiers handed out so far; entries of screens that went away are dropped on the next use.
std::vector<std::pair<QPointer<QScreen>, uint32_t>> gIds;
uint32_t gLastId = 0;

uint32_t IdOf(QScreen* screen)
{
    // A QPointer turns null when its screen is destroyed, so a new screen at the same address gets
    // a fresh number.
    std::erase_if(gIds, [](const auto& entry) { return entry.first.isNull(); });
    for (const auto& entry : gIds) {
        if (entry.first == screen)
            return entry.second;
    }
    // After 4294967295 the counter wraps to 0, which stands for no screen, so it moves on to 1.
    if (++gLastId == 0)
        gLastId = 1;
    gIds.emplace_back(QPointer<QScreen>(screen), gLastId);
    return gLastId;
}

// Right and bottom exclusive, computed wide so that no edge overflows.
PlatformScreenRect RectOf(const QRect& r)
{
    auto clamp = [](int64_t v) {
        return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    };
    PlatformScreenRect out;
    out.mLeft = r.x();
    out.mTop = r.y();
    // An x of 1920 and a width of 2560 give 4480, where QRect::right() would give 4479.
    out.mRight = clamp(int64_t(r.x()) + r.width());
    out.mBottom = clamp(int64_t(r.y()) + r.height());
    return out;
}

PlatformScreen ScreenOf(QScreen* screen)
{
    PlatformScreen out;
    out.mId = IdOf(screen);
    out.mBounds = RectOf(screen->geometry());
    out.mVisible = RectOf(screen->availableGeometry());
    return out;
}

bool HaveGuiApp()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

bool PlatformGetScreens(std::vector<PlatformScreen>& screens)
{
    screens.clear();
    if (!HaveGuiApp())
        return false;
    try {
        for (QScreen* screen : QGuiApplication::screens())
            screens.push_back(ScreenOf(screen));
        return true;
    } catch (...) {
        screens.clear();
        return false;
    }
}

uint32_t PlatformMainScreenId()
{
    if (!HaveGuiApp())
        return 0;
    try {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? IdOf(screen) : 0;
    } catch (...) {
        return 0;
    }
}

bool PlatformGetScreen(uint32_t id, PlatformScreen& screen)
{
    // Reset first, so that a false return leaves a default record with id 0.
    screen = PlatformScreen();
    if (id == 0 || !HaveGuiApp())
        return false;
    try {
        for (QScreen* candidate : QGuiApplication::screens()) {
            if (IdOf(candidate) == id) {
                screen = ScreenOf(candidate);
                return true;
            }
        }
    } catch (...) {
    }
    return false;
}

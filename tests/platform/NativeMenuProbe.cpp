/*
 * Reads the Qt widgets behind the platform menus and works them with key and mouse events sent
 * straight to those widgets. Lookups go from a menu or item to its QMenu or QAction and copy what
 * it shows. An answer to a context menu is queued on timers before the menu opens, then walks its
 * path one level per timer while the event loop runs. Bar menus need a visible window, which
 * WindowOf creates on first use and later calls find again through the bar's parent, until
 * DropBarWindow takes it apart.
 */
#include "tests/platform/NativeMenuProbe.h"

#include "platform/PlatformMenuWidgets.h"

#include <cstdlib>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace {

// One step of a path polls for about 2 s at most (200 tries, 10 ms apart), so this limit comes
// after a first step that never finds its menu.
constexpr int kGiveUpMs = 5000;

NativeItemLook Look(const QAction* action)
{
    NativeItemLook look;
    if (!action)
        return look;
    look.mText = action->text().toStdString();
    look.mSeparator = action->isSeparator();
    look.mEnabled = action->isEnabled();
    // A check state counts only on a checkable action, so one that shows no mark is reported as
    // unchecked.
    look.mChecked = action->isCheckable() && action->isChecked();
    look.mHasSubmenu = action->menu<QMenu*>() != nullptr;
    return look;
}

void SendKey(QWidget* widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Closes the popup on top, then the one below it, so submenus go before their parents. The bound
// of ten ends the loop even if a popup refuses to close.
void CloseAllPopups()
{
    for (int i = 0; i < 10; ++i) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        popup->close();
    }
}

// Handles level at of the path, then schedules itself for the next. For a path of two items, the
// first is made active and Right opens its submenu; the second is then found there and chosen with
// Return. The path is captured by value because the caller's vector may be gone when a timer
// fires. When the tries run out it just returns, and the timer set by AnswerNextPopup closes what
// is still open.
void Step(std::vector<PlatformMenuItemId> path, size_t at, int tries)
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) {
        // Not open yet (or the submenu still opening): look again soon.
        if (tries < 200)
            QTimer::singleShot(10, [path, at, tries] { Step(path, at, tries + 1); });
        return;
    }
    if (path.empty()) {
        SendKey(menu, Qt::Key_Escape);
        return;
    }
    QAction* action = PlatformMenuItemAction(path[at]);
    // After Right the parent menu can still be the active popup, so wait until the popup on top
    // holds the wanted action. An item without an action is never found and also runs out of
    // tries.
    if (!menu->actions().contains(action)) {
        if (tries < 200)
            QTimer::singleShot(10, [path, at, tries] { Step(path, at, tries + 1); });
        return;
    }
    menu->setActiveAction(action);
    if (at + 1 == path.size()) {
        SendKey(menu, Qt::Key_Return);
        return;
    }
    SendKey(menu, Qt::Key_Right);
    // The count of tries starts again at 0, so each level gets its full waiting time.
    QTimer::singleShot(10, [path, at] { Step(path, at + 1, 0); });
}

// Returns the main window that holds the bar, or puts the bar into a new one. setMenuBar makes the
// window the bar's parent, which is how the next call finds it. Null only when the bar has no
// widget.
QMainWindow* WindowOf(PlatformMenuBar& bar)
{
    QMenuBar* widget = PlatformMenuBarWidget(bar);
    if (!widget)
        return nullptr;
    if (auto* window = qobject_cast<QMainWindow*>(widget->parentWidget()))
        return window;
    auto* window = new QMainWindow;
    window->setMenuBar(widget);
    window->resize(640, 120);
    window->show();
    window->activateWindow();
    // Lets the new window be shown and laid out before a caller asks where the titles are.
    ProcessEvents();
    return window;
}

}  // namespace

NativeItemLook LookAtItem(const PlatformMenu& menu, uint32_t index)
{
    return Look(PlatformMenuItemAction(menu.ItemAt(index)));
}

std::string MenuTitle(const PlatformMenu& menu)
{
    QMenu* widget = PlatformMenuWidget(menu);
    return widget ? widget->title().toStdString() : std::string();
}

uint32_t QtItemCount(const PlatformMenu& menu)
{
    QMenu* widget = PlatformMenuWidget(menu);
    return widget ? uint32_t(widget->actions().size()) : 0;
}

NativeItemLook LookAtQtItem(const PlatformMenu& menu, uint32_t index)
{
    QMenu* widget = PlatformMenuWidget(menu);
    if (!widget || index >= widget->actions().size())
        return NativeItemLook();
    return Look(widget->actions()[index]);
}

std::vector<std::string> BarTitles(const PlatformMenuBar& bar)
{
    std::vector<std::string> titles;
    if (QMenuBar* widget = PlatformMenuBarWidget(bar)) {
        for (QAction* action : widget->actions())
            titles.push_back(action->text().toStdString());
    }
    return titles;
}

void TriggerItem(PlatformMenuItemId item)
{
    if (QAction* action = PlatformMenuItemAction(item))
        action->trigger();
}

// Takes the last action as the quit item, so call it only for a menu that provides one, at its
// end.
void TriggerQuitItem(const PlatformMenu& menu)
{
    QMenu* widget = PlatformMenuWidget(menu);
    if (widget && !widget->actions().isEmpty())
        widget->actions().last()->trigger();
}

void AnswerNextPopup(const std::vector<PlatformMenuItemId>& path)
{
    QTimer::singleShot(0, [path] { Step(path, 0, 0); });
    QTimer::singleShot(kGiveUpMs, [] { CloseAllPopups(); });
}

static void SendToBar(PlatformMenuBar& bar, uint32_t index, QEvent::Type type,
                      Qt::MouseButtons buttons)
{
    // The window comes first, because the geometry of the titles is read from the bar as laid out
    // in it.
    QMainWindow* window = WindowOf(bar);
    QMenuBar* widget = PlatformMenuBarWidget(bar);
    if (!window || !widget || index >= widget->actions().size())
        return;
    const QPoint at = widget->actionGeometry(widget->actions()[index]).center();
    const QPointF global = widget->mapToGlobal(QPointF(at));
    // In a move no button changes state, so the event names none; a press names the left one. The
    // buttons argument says which are held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    ProcessEvents();
}

void ClickBarMenu(PlatformMenuBar& bar, uint32_t index)
{
    SendToBar(bar, index, QEvent::MouseButtonPress, Qt::LeftButton);
}

void MoveOverBarMenu(PlatformMenuBar& bar, uint32_t index)
{
    SendToBar(bar, index, QEvent::MouseMove, Qt::NoButton);
}

bool IsMenuOpen()
{
    return QApplication::activePopupWidget() != nullptr;
}

void CloseMenus()
{
    CloseAllPopups();
    ProcessEvents();
}

void DropBarWindow(PlatformMenuBar& bar)
{
    QMenuBar* widget = PlatformMenuBarWidget(bar);
    auto* window = widget ? qobject_cast<QMainWindow*>(widget->parentWidget()) : nullptr;
    if (!window)
        return;
    CloseAllPopups();
    // A window deletes its children, so the bar has to be detached before the delete or it would
    // go with the window.
    widget->setParent(nullptr);
    delete window;
    ProcessEvents();
}

std::string SaveBarPicture(PlatformMenuBar& bar, const char* fileName)
{
    QMainWindow* window = WindowOf(bar);
    const char* folder = std::getenv("TAVRIX_ARTIFACT_DIR");
    if (!window || !folder || !*folder || !QDir().mkpath(QString::fromUtf8(folder)))
        return std::string();
    ProcessEvents();
    QWidget* popup = QApplication::activePopupWidget();
    const QPoint windowAt = window->mapToGlobal(QPoint(0, 0));
    // The picture covers both rectangles in global coordinates. A 640x120 window at (0,0) with a
    // 200x300 popup at (0,22) gives 640x322, and the popup is drawn at (0,22). Subtracting the
    // area's corner also keeps a popup in view that reaches left of or above the window.
    QRect area(windowAt, window->size());
    if (popup)
        area = area.united(QRect(popup->mapToGlobal(QPoint(0, 0)), popup->size()));
    QImage picture(area.size(), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    window->render(&painter, windowAt - area.topLeft());
    if (popup)
        popup->render(&painter, popup->mapToGlobal(QPoint(0, 0)) - area.topLeft());
    // The painter must let go of the image before it is saved.
    painter.end();
    const QString path = QString::fromUtf8(folder) + QLatin1Char('/') + QString::fromUtf8(fileName);
    return picture.save(path, "PNG") ? path.toStdString() : std::string();
}

void ProcessEvents()
{
    // Handling one event can post others, so a few passes are made.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

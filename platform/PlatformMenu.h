#pragma once

// Native menus (QMenu and QMenuBar underneath) that mirror the framework's menus.
//
//   - A PlatformMenu is one native menu: a list of items, each a plain item, a separator or an
//     item with a submenu, named by a PlatformMenuItemId while it exists. One menu may be shown
//     in the menu bars of several windows at once, and be the submenu of an item.
//   - A PlatformMenuBar is the menu bar of one window, drawn inside the window (never the
//     desktop's global menu): an ordered list of menus, not owned.
//
// Nothing here registers a shortcut or a mnemonic: an item's key text is shown after a tab in
// its title and the framework matches the keys itself; an '&' in a text is shown as it is.
//
// What the user does comes back through one process-wide receiver, on the main thread:
//   - MenuTrackingBegins: a menu of a menu bar is about to open while no menu of a bar was open
//     (moving from one menu of the bar to the next continues the same tracking); the receiver
//     brings the items up to date there, before the menu shows;
//   - ItemChosen: the user chose an item of a menu bar's menu (never for a context menu, whose
//     choice Popup returns, nor for items that perform a text-field edit action);
//   - QuitChosen: the user chose the quit item that a menu provides (SetQuitItem).
//
// Without a widgets application object (platform/PlatformGuiApp.h) the objects are inert:
// IsValid is false and every call does nothing. Main thread only.

#include <cstdint>

class PlatformMenu;
class PlatformMenuBar;
class QMenu;
class QMenuBar;

// Names one native item of a menu while the item exists; null names none.
using PlatformMenuItemId = const void*;

// The standard edit actions that an item can perform on the focused text field of the
// application instead of being reported as chosen.
enum class PlatformEditAction : uint8_t { kNone, kUndo, kRedo, kCut, kCopy, kPaste, kDelete };

// How one item looks.
struct PlatformMenuItemState {
    const char* mText = "";              // "" makes a separator
    const char* mKeyText = "";           // shown after a tab; "" for none
    bool mEnabled = false;
    bool mChecked = false;
    PlatformMenu* mSubmenu = nullptr;    // not owned; null for none
};

class PlatformMenuReceiver {
public:
    virtual ~PlatformMenuReceiver() = default;
    // bar: the bar whose menu opens (null when it cannot be told).
    virtual void MenuTrackingBegins(PlatformMenuBar* bar) = 0;
    virtual void ItemChosen(PlatformMenu* menu, PlatformMenuItemId item) = 0;
    virtual void QuitChosen() = 0;
};

class PlatformMenu {
public:
    explicit PlatformMenu(const char* title);
    // Takes the menu out of every bar and parent item it is in.
    ~PlatformMenu();
    PlatformMenu(const PlatformMenu&) = delete;
    PlatformMenu& operator=(const PlatformMenu&) = delete;

    bool IsValid() const { return mMenu != nullptr; }

    // The receiver of every menu (not owned; null: none).
    static void SetReceiver(PlatformMenuReceiver* receiver);

    void SetTitle(const char* title);

    // The items, without the quit item that SetQuitItem adds at the end.
    uint32_t Count() const;
    // A new plain item (a separator when text is "") at index (appended beyond the end).
    void InsertItem(uint32_t index, const char* text);
    void RemoveItem(uint32_t index);
    void SetItem(uint32_t index, const PlatformMenuItemState& state);
    PlatformMenuItemId ItemAt(uint32_t index) const;
    // -1 when the item is not one of this menu's items.
    int32_t IndexOf(PlatformMenuItemId item) const;

    // The item at index performs action on the application's focused text field when chosen,
    // and is enabled exactly when the field allows it; kNone makes it a plain item again.
    void SetEditAction(uint32_t index, PlatformEditAction action);
    PlatformEditAction EditActionAt(uint32_t index) const;

    // A separator and a quit item after the items; null text removes them.
    void SetQuitItem(const char* text, const char* keyText, bool enabled);

    // Shows the menu as a context menu at a global point (top-left screen coordinates) and
    // returns when it closes: the item chosen, also one inside a submenu, or null when it was
    // dismissed. Nothing goes to the receiver meanwhile.
    PlatformMenuItemId Popup(int32_t x, int32_t y);

private:
    struct Menu;
    friend QMenu* PlatformMenuWidget(const PlatformMenu& menu);

    Menu* mMenu;  // owned; null when inert
};

class PlatformMenuBar {
public:
    PlatformMenuBar();
    ~PlatformMenuBar();
    PlatformMenuBar(const PlatformMenuBar&) = delete;
    PlatformMenuBar& operator=(const PlatformMenuBar&) = delete;

    bool IsValid() const { return mBar != nullptr; }

    // Shows exactly these menus, in this order (not owned; a menu leaves the bar by itself when
    // it is destroyed). Nothing changes when the bar shows them already.
    void SetMenus(PlatformMenu* const* menus, uint32_t count);
    uint32_t MenuCount() const;
    PlatformMenu* MenuAt(uint32_t index) const;

private:
    struct Bar;
    friend QMenuBar* PlatformMenuBarWidget(const PlatformMenuBar& bar);

    Bar* mBar;  // owned; null when inert
};

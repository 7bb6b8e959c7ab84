#pragma once

// Looks at the native menus (platform/PlatformMenu.h) and works them as a user does, with real
// Qt events, for the tests of the menus and context menus. Needs the widgets application of
// platform/PlatformGuiApp.h (Qt's offscreen platform will do).

#include "platform/PlatformMenu.h"

#include <cstdint>
#include <string>
#include <vector>

struct NativeItemLook {
    std::string mText;      // the title as shown: the text, and the key text after a tab
    bool mSeparator = false;
    bool mEnabled = false;
    bool mChecked = false;
    bool mHasSubmenu = false;
};

NativeItemLook LookAtItem(const PlatformMenu& menu, uint32_t index);
std::string MenuTitle(const PlatformMenu& menu);
// Every native item of the menu as Qt has it, the quit item a menu provides included.
uint32_t QtItemCount(const PlatformMenu& menu);
NativeItemLook LookAtQtItem(const PlatformMenu& menu, uint32_t index);
// The menus' titles as the bar shows them, left to right.
std::vector<std::string> BarTitles(const PlatformMenuBar& bar);

// Chooses an item as a click on it does (its action is triggered).
void TriggerItem(PlatformMenuItemId item);
// Chooses the quit item the menu provides.
void TriggerQuitItem(const PlatformMenu& menu);

// For the next context menu that opens: moves to each item of path in turn (opening the
// submenu of every item but the last) and chooses the last with Return; an empty path
// dismisses the menu with Escape. Whatever happens, every popup is closed after a few seconds,
// so a test fails instead of hanging.
void AnswerNextPopup(const std::vector<PlatformMenuItemId>& path);

// Shows the bar in a window of its own and clicks the title of its menu at index, which opens
// that menu as the user's click does; CloseMenus closes it again.
void ClickBarMenu(PlatformMenuBar& bar, uint32_t index);
void CloseMenus();
// With a menu of the bar open, moves the mouse over the title of the menu at index, which
// opens that one in its place.
void MoveOverBarMenu(PlatformMenuBar& bar, uint32_t index);
// Whether a menu is open now.
bool IsMenuOpen();
// Closes the window that ClickBarMenu or SaveBarPicture showed the bar in, and gives the bar
// back to its owner. Call it before the bar goes.
void DropBarWindow(PlatformMenuBar& bar);

// Saves a picture of the bar's window with the menu that is open, if any, below it, as a PNG
// file in the test artifacts folder (TAVRIX_ARTIFACT_DIR); its path, or "" when it failed.
std::string SaveBarPicture(PlatformMenuBar& bar, const char* fileName);

// Processes the events that are waiting.
void ProcessEvents();

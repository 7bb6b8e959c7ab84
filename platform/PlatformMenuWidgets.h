#pragma once

// The Qt objects behind the native menus, for the platform's own window code (which places a
// window's menu bar) and the platform tests. Nothing outside platform/ and tests uses this.

#include "platform/PlatformMenu.h"

class QAction;
class QMenu;
class QMenuBar;

// The bar's widget (null when inert). The window that shows it takes it as its menu bar; the
// PlatformMenuBar deletes it unless the window has deleted it first.
QMenuBar* PlatformMenuBarWidget(const PlatformMenuBar& bar);
// The menu's widget (null when inert).
QMenu* PlatformMenuWidget(const PlatformMenu& menu);
// The action of a native item.
QAction* PlatformMenuItemAction(PlatformMenuItemId item);

#pragma once

// Context menus: one LMenu popped up at the mouse for a pane, in a call that returns when the
// menu closes.
//
// With deliver, the items are reset and "LMenuBar_Ready" goes along the pane's chain first,
// so the handlers there enable what they serve, and a choice is sent as "LMenuItem_Selected"
// from the item to the pane. Without deliver the items keep the state they have and the
// choice is only returned. The menu stays the caller's. Main thread only.

class LHandler;
class LMenu;
class LMenuItem;

// The item chosen, also one inside a submenu; null when the menu was dismissed, or without a
// pane, a menu or the menu's native menu.
LMenuItem* PopupContextMenu(LHandler* pane, LMenu* menu, bool deliver);

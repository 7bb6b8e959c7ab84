/*
 * Puts the caller's menu into a temporary menu bar chained to the pane, which lets the native id
 * returned by the popup be mapped back to an item.
 */
#include "framework/LContextMenu.h"

#include "framework/LEventNames.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LMouse.h"

LMenuItem* PopupContextMenu(LHandler* pane, LMenu* menu, bool deliver)
{
    if (!pane || !menu || !menu->Native() || !menu->Native()->IsValid())
        return nullptr;
    LMenuBar bar(pane);
    bar.AddMenu(menu);
    if (deliver)
        bar.Refresh(pane);
    else
        DispatchEvent(LEvent::Make(LMenuBar_Ready, &bar, &bar));

    // Where the mouse event that asked for the menu happened.
    const CLPoint at = gMouse ? gMouse->Location() : CLPoint();
    LMenuItem* item = nullptr;
    if (PlatformMenuItemId chosen = menu->Native()->Popup(at.mX, at.mY))
        item = bar.FindItemByNative(chosen);
    if (deliver && item)
        DispatchEvent(LEvent::Make(LMenuItem_Selected, item, pane));
    // The bar is local and the menu is the caller's, so they part before the bar is destroyed.
    bar.RemoveMenu(menu);
    return item;
}

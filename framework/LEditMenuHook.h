#pragma once

// Lends the Edit menu to the focused text field of a dialog that is not the framework's (the
// file dialog) while it runs: for its life, the native items of the global bar's "EDIT" menu
// that carry "LStdCmd_Undo", "LStdCmd_Redo", "LStdCmd_Cut", "LStdCmd_Copy", "LStdCmd_Paste" or
// "LStdCmd_Delete" perform that edit on the application's focused text field, enabled as the
// field allows, instead of sending their command along the chain. Destruction gives the items
// back their commands. Keys need nothing of this: the dialog's field takes its own keys, since
// the framework matches menu keys only in its own windows and no menu item has a shortcut.
// Made on the stack around the dialog's run; the Edit menu outlives it. Main thread only.

#include "foundation/LArray.h"
#include "platform/PlatformMenu.h"

class LEditMenuHook {
public:
    LEditMenuHook();
    ~LEditMenuHook();
    LEditMenuHook(const LEditMenuHook&) = delete;
    LEditMenuHook& operator=(const LEditMenuHook&) = delete;

    // The items lent.
    u32 Count() const { return mEntries.Count(); }

private:
    struct Entry {
        PlatformMenu* mMenu;          // not owned
        PlatformMenuItemId mItem;
        PlatformEditAction mPrevious;
    };
    LArrayOf<Entry> mEntries;
};

#pragma once

// The menus a window adds to the menu bar while it is active (the set window's "APPW").
//
// A set builds its menus from a 'TMNB' list like a bar but is never the global bar. Install
// puts them into the global bar's list, before its "WINDOW" menu (else "HELP", else at the
// end), so that the refresh and the item lookups include them; Remove takes them out again,
// back into the set's own list. The frame installs its window's set when the window becomes
// active and removes it when it stops being active.
//
// On screen a set's menus belong to its own window: the window's menu bar (LMenuBarHost made
// with the set) always shows them, in the same place, whether the set is installed or not;
// other windows never show them. A window owns the set it is given with its frame spec
// (LWindowOwned) and shows it in its bar. Main thread only.

#include "foundation/LArray.h"
#include "framework/LMenuBar.h"
#include "framework/LWindowOwned.h"

class LMenuSet : public LMenuBar, public LWindowOwned {
public:
    LMenuSet(LHandler* next, const char* tmnb, LResSource* source = nullptr);
    // Removes first.
    ~LMenuSet() override;

    LMenuSet* MenuSet() override { return this; }

    void Install();
    void Remove();
    bool IsInstalled() const { return mInstalled.Count() != 0; }

    // The set's menus in order, installed or not.
    u32 SetMenuCount() const;
    LMenu* SetMenuAt(u32 index) const;

private:
    LArrayOf<LMenu*> mInstalled;  // not owned here; in the global bar's list, in order
};

#pragma once

// One layout pass of a dialog that lays itself out from scripts of its own choosing (the
// message box's scripts in the executable, or the strings of a 'TLYO' list run in order)
// instead of through its frame's template: a layout interpreter over the dialog's child panes,
// measuring with the dialog's pane context. The size script's pp(0, ...) leaves the window's
// rectangle on screen; the placement script places the panes in the dialog's coordinates from
// w(0) and h(0). PlaceWindow then moves and sizes the window to that rectangle.
//
// Built on the stack for one pass. Main thread only.

#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "framework/CLRect.h"
#include "framework/LDrawContext.h"
#include "framework/LLayoutInterp.h"
#include "framework/LWinGC.h"
#include "framework/LStrListRes.h"

class LFrame;

class LDialogLayout {
public:
    explicit LDialogLayout(LFrame& dialog); // not owned
    LDialogLayout(const LDialogLayout&) = delete;
    LDialogLayout& operator=(const LDialogLayout&) = delete;

    void Run(const LStr& script) { mInterp.RunScript(script); }
    // Strings 0, 1 and 2 of the list, in this order.
    void RunList(const LRefOf<LStrListHolder>& scripts);
    void SetVar(const char* name, i32 value) { mInterp.SetVar(name, value); }
    // The rectangle the size script set.
    const CLRect& Rect() const { return mInterp.LayoutRect(); }
    // The dialog's window goes to Rect().
    void PlaceWindow();

private:
    static LDrawContext ContextFor(LFrame& dialog);

    LFrame& mDialog;
    LDrawContext mDrawContext;
    LPaneGC mContext;
    LLayoutInterp mInterp;
};

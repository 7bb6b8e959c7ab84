#pragma once

// The layout interpreter: the script interpreter with the natives that measure and place the
// panes of one frame, and the layout rectangle (index 0 of every native) that the size script
// sets with pp(0, l, t, r, b) and the frame reads back. Built on the stack for one layout pass.
//
//   sys(k)              16 (the scroll-bar width) for k = 0 to 3, else 0
//   pp(i, l, t, r, b)   sets the layout rectangle (i = 0) or pane i's rectangle; value 0
//   shown(i)            1 when pane i is shown; shown(0) is 1
//   wp(i, q), hp(i, q)  pane i's preferred width or height for the size query q (a missing
//                       q is 0); wp(0) and hp(0) the layout rectangle's width and height
//   w(i), h(i)          width and height of pane i's rectangle or of the layout rectangle
//   l(i), t(i), r(i), b(i)  its left, top, right and bottom
//
// The panes are read and placed as LLayoutPanes says (framework/LScriptNatives.h), as the
// compiled engine's are.
//
// Construction registers the natives and then takes the shared declarations (LLayoutLibrary):
// the first interpreter of the process loads them, later ones get copies.

#include "foundation/SSList.h"
#include "framework/CLRect.h"
#include "framework/LScriptInterp.h"
#include "framework/LScriptNatives.h"

class LLayoutLibrary;
class LPane;
class LPort;

class LLayoutInterp final : public LScriptInterp {
public:
    // context: the measuring port for the panes' preferred sizes; panes: the frame's own child
    // list (neither owned; both may be null). library null: the library of the process.
    LLayoutInterp(LPort* context, const SSListOf<LPane>* panes, LLayoutLibrary* library = nullptr);

    const CLRect& LayoutRect() const { return mPanes.LayoutRect(); }
    void SetLayoutRect(const CLRect& rect) { mPanes.SetLayoutRect(rect); }

private:
    static LLayoutPanes& Panes(LScriptInterp& interp);
    static i32 NativeSys(LScriptInterp& interp);
    static i32 NativePp(LScriptInterp& interp);
    static i32 NativeShown(LScriptInterp& interp);
    static i32 NativeWp(LScriptInterp& interp);
    static i32 NativeHp(LScriptInterp& interp);
    template <i32 (*Read)(const CLRect&)>
    static i32 NativeRect(LScriptInterp& interp);

    LLayoutPanes mPanes;
};

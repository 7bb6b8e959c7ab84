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
// Index i >= 1 names the i-th pane of the frame's child list (1-based, in creation order); a
// missing pane (past the list, negative, or no list at all) reads 0 everywhere and pp does
// nothing for it. pp places a pane through LPane::SetRect, which ignores an unchanged
// rectangle; wp and hp ask the pane with the measuring context.
//
// Construction registers the natives and then takes the shared declarations (LLayoutLibrary):
// the first interpreter of the process loads them, later ones get copies.

#include "foundation/SSList.h"
#include "framework/CLRect.h"
#include "framework/LScriptInterp.h"

class LLayoutLibrary;
class LPane;
class LPort;

class LLayoutInterp final : public LScriptInterp {
public:
    // context: the measuring port for the panes' preferred sizes; panes: the frame's own child
    // list (neither owned; both may be null). library null: the library of the process.
    LLayoutInterp(LPort* context, const SSListOf<LPane>* panes, LLayoutLibrary* library = nullptr);

    const CLRect& LayoutRect() const { return mLayoutRect; }
    void SetLayoutRect(const CLRect& rect) { mLayoutRect = rect; }

    // The rectangle that a script index names: the layout rectangle for 0, null for a missing
    // pane.
    const CLRect* RectAt(i32 index) const;
    // The pane that a script index from 1 names; null for a missing one.
    LPane* PaneAt(i32 index) const;

private:

    static i32 NativeSys(LScriptInterp& interp);
    static i32 NativePp(LScriptInterp& interp);
    static i32 NativeShown(LScriptInterp& interp);
    static i32 NativeWp(LScriptInterp& interp);
    static i32 NativeHp(LScriptInterp& interp);
    // wp and hp: the pane's preferred size for the query, or the layout rectangle's size.
    template <i32 (LPane::*Pref)(LPort&, i32), i32 (CLRect::*Size)() const>
    static i32 PrefNative(LScriptInterp& interp);

    LPort& Context() const;

    LPort* mContext;                 // not owned; may be null
    const SSListOf<LPane>* mPanes;   // not owned; may be null
    CLRect mLayoutRect; // all 0 at construction
};

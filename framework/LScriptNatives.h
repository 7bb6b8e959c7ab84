#pragma once

// The rules that the natives of both layout engines share, the direct interpreter
// (LLayoutInterp) and the compiled engine (LLayoutEngine), so that one layout text reads and
// places a frame's panes the same in either.

#include "foundation/LTypes.h"
#include "foundation/SSList.h"
#include "framework/CLRect.h"

class LPane;
class LPort;

// sqrt(x): x as a single-precision float, its single-precision square root, halves rounded
// away from zero; a negative x gives 0.
i32 ScriptSqrt(i32 x);

// sys(k): 16, the standard scroll-bar width, for k = 0 to 3; 0 for any other k.
i32 LayoutSysMetric(i32 k);

// What the natives w, h, l, t, r and b read of a rectangle.
inline i32 RectWidth(const CLRect& r) { return r.Width(); }
inline i32 RectHeight(const CLRect& r) { return r.Height(); }
inline i32 RectLeft(const CLRect& r) { return r.mLeft; }
inline i32 RectTop(const CLRect& r) { return r.mTop; }
inline i32 RectRight(const CLRect& r) { return r.mRight; }
inline i32 RectBottom(const CLRect& r) { return r.mBottom; }

// The layout rectangle and the panes of one frame as the layout natives see them. Index 0
// names the layout rectangle, index i >= 1 the i-th pane of the frame's child list (1-based,
// in creation order); a missing pane (past the list, negative, or no list) reads 0 everywhere
// and is never placed. Pane rectangles are in the frame's coordinates, as the panes keep them.
class LLayoutPanes {
public:
    // context: the measuring port for the panes' preferred sizes; panes: the frame's own child
    // list (neither owned; both may be null).
    LLayoutPanes(LPort* context, const SSListOf<LPane>* panes) : mContext(context), mPanes(panes) {}

    const CLRect& LayoutRect() const { return mLayoutRect; }
    void SetLayoutRect(const CLRect& rect) { mLayoutRect = rect; }
    void SetContext(LPort* context) { mContext = context; }

    // The pane that an index from 1 names; null for a missing one.
    LPane* PaneAt(i32 index) const;
    // The rectangle that an index names; null for a missing pane.
    const CLRect* RectAt(i32 index) const;
    // pp: the layout rectangle (0) or the pane's rectangle through LPane::SetRect, which
    // ignores an unchanged rectangle.
    void Place(i32 index, const CLRect& rect);
    // shown: 1 for the layout rectangle and for a pane with its shown flag, else 0.
    i32 Shown(i32 index) const;
    // wp and hp: the pane's preferred width or height for the size query (or the width a
    // height is asked for), measured with the context; the layout rectangle's width or height
    // for 0.
    i32 PrefWidth(i32 index, i32 query) const;
    i32 PrefHeight(i32 index, i32 query) const;

private:
    // The measuring context, or a port that draws nowhere when none was given.
    LPort& Context() const;

    CLRect mLayoutRect;              // all 0 at construction
    LPort* mContext;                 // not owned; may be null
    const SSListOf<LPane>* mPanes;   // not owned; may be null
};

/*
 * Answers the layout natives' questions about a frame's rectangles and panes. Index 0 is served
 * from the stored layout rectangle; other indices go through PaneAt, whose null becomes a 0, a
 * null rectangle or no placement.
 */
#include "framework/LScriptNatives.h"

#include "framework/LPane.h"
#include "framework/LPort.h"

#include <cmath>

namespace {

constexpr i32 kScrollBarWidth = 16;

} // namespace

i32 ScriptSqrt(i32 x)
{
    if (x <= 0)
        return 0;
    // 6 gives 2 (2.449) and 7 gives 3 (2.646).
    return i32(std::lround(std::sqrt(f32(x))));
}

i32 LayoutSysMetric(i32 k)
{
    return k >= 0 && k <= 3 ? kScrollBarWidth : 0;
}

LPane* LLayoutPanes::PaneAt(i32 index) const
{
    // The lower bound is tested first, since index - 1 would turn into a huge unsigned position
    // for 0.
    return index >= 1 && mPanes ? mPanes->At(u32(index - 1)) : nullptr;
}

const CLRect* LLayoutPanes::RectAt(i32 index) const
{
    if (index == 0)
        return &mLayoutRect;
    const LPane* pane = PaneAt(index);
    return pane ? &pane->Rect() : nullptr;
}

void LLayoutPanes::Place(i32 index, const CLRect& rect)
{
    if (index == 0)
        mLayoutRect = rect;
    else if (LPane* pane = PaneAt(index))
        pane->SetRect(rect);
}

i32 LLayoutPanes::Shown(i32 index) const
{
    if (index == 0)
        return 1;
    const LPane* pane = PaneAt(index);
    return pane && (pane->Flags() & LPane::kShown) ? 1 : 0;
}

i32 LLayoutPanes::PrefWidth(i32 index, i32 query) const
{
    if (index == 0)
        return mLayoutRect.Width();
    LPane* pane = PaneAt(index);
    return pane ? pane->PrefWidth(Context(), query) : 0;
}

i32 LLayoutPanes::PrefHeight(i32 index, i32 query) const
{
    if (index == 0)
        return mLayoutRect.Height();
    LPane* pane = PaneAt(index);
    return pane ? pane->PrefHeight(Context(), query) : 0;
}

LPort& LLayoutPanes::Context() const
{
    // One fallback port, made at the first call and never deleted, serves every instance.
    static LPort* idle = new LPort;
    return mContext ? *mContext : *idle;
}

#include "framework/LLayoutInterp.h"

#include "framework/LLayoutLibrary.h"
#include "framework/LScriptNatives.h"
#include "framework/LPane.h"
#include "framework/LPort.h"

namespace {

LLayoutInterp& Layout(LScriptInterp& interp)
{
    // Registered only on layout interpreters.
    return static_cast<LLayoutInterp&>(interp);
}

// w, h, l, t, r and b: one reading of the rectangle that argument 0 names.
template <i32 (*Read)(const CLRect&)>
i32 RectNative(LScriptInterp& interp)
{
    const CLRect* rect = Layout(interp).RectAt(interp.Arg(0));
    return rect ? Read(*rect) : 0;
}

} // namespace

LLayoutInterp::LLayoutInterp(LPort* context, const SSListOf<LPane>* panes, LLayoutLibrary* library)
    : mContext(context), mPanes(panes)
{
    AddNative("sys", NativeSys);
    AddNative("pp", NativePp);
    AddNative("shown", NativeShown);
    AddNative("wp", NativeWp);
    AddNative("hp", NativeHp);
    AddNative("w", RectNative<RectWidth>);
    AddNative("h", RectNative<RectHeight>);
    AddNative("l", RectNative<RectLeft>);
    AddNative("t", RectNative<RectTop>);
    AddNative("r", RectNative<RectRight>);
    AddNative("b", RectNative<RectBottom>);
    (library ? *library : LLayoutLibrary::Shared()).Apply(*this);
}

const CLRect* LLayoutInterp::RectAt(i32 index) const
{
    if (index == 0)
        return &mLayoutRect;
    const LPane* pane = PaneAt(index);
    return pane ? &pane->Rect() : nullptr;
}

LPane* LLayoutInterp::PaneAt(i32 index) const
{
    return index >= 1 && mPanes ? mPanes->At(u32(index - 1)) : nullptr;
}

LPort& LLayoutInterp::Context() const
{
    // Without a measuring context the panes measure with a port that draws nowhere.
    static LPort* idle = new LPort;
    return mContext ? *mContext : *idle;
}

i32 LLayoutInterp::NativeSys(LScriptInterp& interp)
{
    return LayoutSysMetric(interp.Arg(0));
}

i32 LLayoutInterp::NativePp(LScriptInterp& interp)
{
    CLRect rect{interp.Arg(1), interp.Arg(2), interp.Arg(3), interp.Arg(4)};
    const i32 index = interp.Arg(0);
    if (index == 0)
        Layout(interp).mLayoutRect = rect;
    else if (LPane* pane = Layout(interp).PaneAt(index))
        pane->SetRect(rect);
    return 0;
}

i32 LLayoutInterp::NativeShown(LScriptInterp& interp)
{
    const i32 index = interp.Arg(0);
    if (index == 0)
        return 1;
    const LPane* pane = Layout(interp).PaneAt(index);
    return pane && (pane->Flags() & LPane::kShown) ? 1 : 0;
}

i32 LLayoutInterp::NativeWp(LScriptInterp& interp)
{
    return PrefNative<&LPane::PrefWidth, &CLRect::Width>(interp);
}

i32 LLayoutInterp::NativeHp(LScriptInterp& interp)
{
    return PrefNative<&LPane::PrefHeight, &CLRect::Height>(interp);
}

template <i32 (LPane::*Pref)(LPort&, i32), i32 (CLRect::*Size)() const>
i32 LLayoutInterp::PrefNative(LScriptInterp& interp)
{
    LLayoutInterp& layout = Layout(interp);
    const i32 index = interp.Arg(0);
    if (index == 0)
        return (layout.mLayoutRect.*Size)();
    LPane* pane = layout.PaneAt(index);
    return pane ? (pane->*Pref)(layout.Context(), interp.Arg(1)) : 0;
}

#include "framework/LLayoutInterp.h"

#include "framework/LLayoutLibrary.h"
#include "framework/LScriptNatives.h"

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

LLayoutInterp::LLayoutInterp(LLayoutLibrary* library)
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
    return LayoutRectAt(mLayoutRect, index);
}

i32 LLayoutInterp::NativeSys(LScriptInterp& interp)
{
    return LayoutSysMetric(interp.Arg(0));
}

i32 LLayoutInterp::NativePp(LScriptInterp& interp)
{
    CLRect rect{interp.Arg(1), interp.Arg(2), interp.Arg(3), interp.Arg(4)};
    if (interp.Arg(0) == 0)
        Layout(interp).mLayoutRect = rect;
    // pane: otherwise the pane's rectangle setter, which ignores an unchanged rectangle.
    return 0;
}

i32 LLayoutInterp::NativeShown(LScriptInterp& interp)
{
    // pane: otherwise 1 when the pane has its shown flag.
    return interp.Arg(0) == 0 ? 1 : 0;
}

i32 LLayoutInterp::NativeWp(LScriptInterp& interp)
{
    // pane: otherwise the pane's preferred width for the query Arg(1), with the measuring
    // context.
    return interp.Arg(0) == 0 ? Layout(interp).mLayoutRect.Width() : 0;
}

i32 LLayoutInterp::NativeHp(LScriptInterp& interp)
{
    // pane: otherwise the pane's preferred height for the query or width Arg(1).
    return interp.Arg(0) == 0 ? Layout(interp).mLayoutRect.Height() : 0;
}


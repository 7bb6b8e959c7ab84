/*
 * Exposes the frame's panes and its layout rectangle to a script. The constructor binds each
 * script name to a static function and then applies the library. Each native reads its integer
 * arguments from the interpreter and all but sys pass them on to the one LLayoutPanes object held
 * here, so a rectangle that a script places can be read back by later calls and by the frame.
 */
#include "framework/LLayoutInterp.h"

#include "framework/LLayoutLibrary.h"

LLayoutInterp::LLayoutInterp(LPort* context, const SSListOf<LPane>* panes, LLayoutLibrary* library)
    : mPanes(context, panes)
{
    AddNative("sys", NativeSys);
    AddNative("pp", NativePp);
    AddNative("shown", NativeShown);
    AddNative("wp", NativeWp);
    AddNative("hp", NativeHp);
    AddNative("w", NativeRect<RectWidth>);
    AddNative("h", NativeRect<RectHeight>);
    AddNative("l", NativeRect<RectLeft>);
    AddNative("t", NativeRect<RectTop>);
    AddNative("r", NativeRect<RectRight>);
    AddNative("b", NativeRect<RectBottom>);
    (library ? *library : LLayoutLibrary::Shared()).Apply(*this);
}

LLayoutPanes& LLayoutInterp::Panes(LScriptInterp& interp)
{
    // Registered only on layout interpreters.
    return static_cast<LLayoutInterp&>(interp).mPanes;
}

i32 LLayoutInterp::NativeSys(LScriptInterp& interp)
{
    return LayoutSysMetric(interp.Arg(0));
}

i32 LLayoutInterp::NativePp(LScriptInterp& interp)
{
    Panes(interp).Place(interp.Arg(0),
                        CLRect{interp.Arg(1), interp.Arg(2), interp.Arg(3), interp.Arg(4)});
    return 0;
}

i32 LLayoutInterp::NativeShown(LScriptInterp& interp)
{
    return Panes(interp).Shown(interp.Arg(0));
}

i32 LLayoutInterp::NativeWp(LScriptInterp& interp)
{
    return Panes(interp).PrefWidth(interp.Arg(0), interp.Arg(1));
}

i32 LLayoutInterp::NativeHp(LScriptInterp& interp)
{
    return Panes(interp).PrefHeight(interp.Arg(0), interp.Arg(1));
}

template <i32 (*Read)(const CLRect&)>
i32 LLayoutInterp::NativeRect(LScriptInterp& interp)
{
    // An index for which RectAt gives null measures 0, so the script carries on with a number.
    const CLRect* rect = Panes(interp).RectAt(interp.Arg(0));
    return rect ? Read(*rect) : 0;
}

#pragma once

// The creation records of frames and native controls.
//
// LFrameSpec says which kind of window a frame makes and which style makes its native window;
// without a style the frame makes no window (a child frame). The window takes over the owned
// object (the set window's menu set) and deletes it with itself; an owned object is only given
// together with a style. Main thread only.

#include "foundation/LTypes.h"
#include "framework/LFont.h"
#include "framework/LWindowOwned.h"
#include "framework/LWindowStyle.h"

class PlatformContentView;

struct LFrameSpec {
    static constexpr u32 kOrdinaryWindow = 1;
    static constexpr u32 kFloatingPanel = 2;
    static constexpr u32 kModalDialog = 3;

    u32 mKind = kOrdinaryWindow;
    LWindowStyleRef mStyle;            // null: no window
    LWindowOwned* mOwned = nullptr;    // transfers ownership to the window made from it

    // Kind 1, no style, no owned object.
    void InitChild();
    void Init(u32 kind, LWindowStyle* style);
    void InitOwned(u32 kind, LWindowStyle* style, LWindowOwned* owned);
};

// The process-wide default record {1, no style, nothing owned}.
const LFrameSpec& DefaultFrameSpec();

// The creation record of a native control: mode 0, the control makes its own native view; mode
// 1, it adopts the view given here. The value is passed through to the control (0 in every
// record the system makes).
struct LCtlSpec {
    static constexpr u32 kOwnView = 0;
    static constexpr u32 kAdoptView = 1;

    u32 mMode = kOwnView;
    u32 mValue = 0;
    void* mView = nullptr;  // mode 1: the native view, of the type the control layer gives it
    LFont mFont;

    void Init(u32 value, const LFont& font);
    void InitAdopt(void* view, u32 value, const LFont& font);
};

// The process-wide default record {mode 0, value 0, no view, standard font 0}.
const LCtlSpec& DefaultCtlSpec();

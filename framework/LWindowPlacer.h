#pragma once

// The size limits of a window while it is resized or placed: the current content size, the
// minimum (40 x 40 at first), the maximum that the usable area leaves after the decorations,
// and the largest content rectangle whose window frame fits that area.
//
// The usable area is the whole desktop (while the user resizes) or the display that best holds
// the window's content (when a frame sets its bounds), without panels and docks. The placer is
// the sender of "LWindowPlacer_Grow" (the frame sets the minimum) and "LWindowPlacer_Sizing"
// (the frame may change the current size). Sizes are computed in 64 bits and kept within the
// i32 range. Main thread only.

#include "foundation/LTypes.h"
#include "framework/CLRect.h"
#include "framework/LHandler.h"

class LWindow;

class LWindowPlacer : public LHandler {
public:
    static constexpr i32 kMinSide = 40;

    // window: not owned; null gives a placer of all zeros.
    LWindowPlacer(LWindow* window, bool wholeDesktop);

    LWindow* Window() const { return mWindow; }
    i32 Width() const { return mWidth; }
    i32 Height() const { return mHeight; }
    void SetSize(i32 width, i32 height);
    i32 MinWidth() const { return mMinWidth; }
    i32 MinHeight() const { return mMinHeight; }
    i32 MaxWidth() const { return mMaxWidth; }
    i32 MaxHeight() const { return mMaxHeight; }
    const CLRect& LargestContent() const { return mLargest; }

    // The minimum becomes {width, height}, each no more than the maximum.
    void SetMinSize(i32 width, i32 height);
    // The minimum and the maximum become the values given, each no more than the maximum so
    // far.
    void SetLimits(i32 minWidth, i32 minHeight, i32 maxWidth, i32 maxHeight);

private:
    LWindow* mWindow; // not owned
    i32 mWidth = 0;
    i32 mHeight = 0;
    i32 mMinWidth = 0;
    i32 mMinHeight = 0;
    i32 mMaxWidth = 0;
    i32 mMaxHeight = 0;
    CLRect mLargest;
};

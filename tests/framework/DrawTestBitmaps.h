#pragma once

// White backgrounds for the drawing tests to draw on.

#include "framework/LBitmapGC.h"
#include "framework/LOffscreen.h"
#include "framework/LPainters.h"

#include <gtest/gtest.h>

// Paints rect of the port white.
inline void FillWhite(LPort& port, const CLRect& rect)
{
    LRectFill white;
    SetGreyColor(white.mColor, 4);
    white.mRect = rect;
    white.Paint(port);
}

// A premultiplied ARGB bitmap of that size, all white.
inline LOffscreenRef WhiteBitmap(u32 width, u32 height)
{
    LOffscreenRef offscreen = LOffscreen::Create(width, height, 32, false, true);
    EXPECT_TRUE(offscreen);
    if (offscreen) {
        LBitmapGC gc(offscreen);
        FillWhite(gc, {0, 0, i32(width), i32(height)});
    }
    return offscreen;
}

#pragma once

// Painters: small values that hold what to paint (a region, a rectangle, a line, a ring), a
// colour and a blend mode (framework/PortHelpers.h), and paint it into a port in one call. A
// null colour paints opaque black. Each paint sets the port's colour, runs inside an
// LPortState (so the port's clip applies), sets the blend mode, paints and sets the mode back
// to normal. Main thread only.

#include "foundation/LTypes.h"
#include "framework/CLRect.h"
#include "framework/LRegion.h"
#include "framework/LThemeColor.h"

class LPort;

class LRegionFill {
public:
    // All rectangles of the region at once; nothing for an empty region.
    void Paint(LPort& port) const;

    LRegionRef mRegion;
    LThemeColorRef mColor;
    u32 mMode = 0;
};

class LRectFill {
public:
    void Paint(LPort& port) const;

    CLRect mRect;
    LThemeColorRef mColor;
    u32 mMode = 0;
};

class LLineItem {
public:
    // A line of mWidth pixels from mFrom to mTo (platform/PlatformPainter.h says which pixels).
    void Paint(LPort& port) const;

    CLPoint mFrom;
    CLPoint mTo;
    LThemeColorRef mColor;
    u32 mWidth = 1;
    u32 mMode = 0;
};

class LBorderPainter {
public:
    // The ring of mRect less mRect shrunk by (mPenWidth, mPenHeight): with the default pen a
    // one-pixel ring just inside the rectangle.
    void Paint(LPort& port) const;

    i32 mPenWidth = 1;
    i32 mPenHeight = 1;
    CLRect mRect;
    LThemeColorRef mColor;
    u32 mMode = 0;
};

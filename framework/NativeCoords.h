#pragma once

// Conversions between the framework's integer coordinates (framework/CLRect.h) and the
// floating-point coordinates of a window system, with one rounding rule.
//
// The flipping conversions (ToCocoaPoint, FromCocoaPoint, ToCocoaRect, FromCocoaRect) turn
// top-left coordinates into flipped, bottom-left ones and back: y is mirrored at a height H
// (normally the main screen's), for a window system whose y grows upwards from the bottom of
// the main screen. Qt's coordinates grow downwards like the framework's: they need no flip,
// so Qt code converts with ToNSRect and RoundCoord only.

#include "foundation/LTypes.h"
#include "framework/CLRect.h"

struct LNativePoint {
    f64 mX = 0;
    f64 mY = 0;
};

struct LNativeRect {
    f64 mX = 0;
    f64 mY = 0;
    f64 mWidth = 0;
    f64 mHeight = 0;
};

// v converted to single precision, plus 0.49999997 carrying the sign of v, truncated toward
// zero: halves round away from zero. Kept within the i32 range; NaN gives 0.
i32 RoundCoord(f64 v);

// {x, H - y}, H - y in single precision.
LNativePoint ToCocoaPoint(const CLPoint& point, f32 h);
// {round(x), round(H - y)}, H - y in double precision.
CLPoint FromCocoaPoint(const LNativePoint& point, f32 h);
// Origin {left, H - bottom} (H - bottom in single precision), size {width, height}.
LNativeRect ToCocoaRect(const CLRect& rect, f32 h);
// {round(x), round(H - y - height), round(x + width), round(H - y)}, the sums in double
// precision.
CLRect FromCocoaRect(const LNativeRect& rect, f32 h);
// {left, top, width, height}, not flipped.
LNativeRect ToNSRect(const CLRect& rect);

// The height of the first screen of the system's list (the main screen), truncated toward
// zero; 0 when there is no screen. Main thread only.
i32 MainScreenHeight();

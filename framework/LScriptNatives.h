#pragma once

// The rules that the natives of both layout engines share, the direct interpreter
// (LLayoutInterp) and the compiled engine (LLayoutEngine), so that one layout text reads the
// same in either.

#include "foundation/LTypes.h"
#include "framework/CLRect.h"

// sqrt(x): x as a single-precision float, its single-precision square root, halves rounded
// away from zero; a negative x gives 0.
i32 ScriptSqrt(i32 x);

// sys(k): 16, the standard scroll-bar width, for k = 0 to 3; 0 for any other k.
i32 LayoutSysMetric(i32 k);

// The rectangle that a layout index names: layoutRect for 0, null for a missing pane.
const CLRect* LayoutRectAt(const CLRect& layoutRect, i32 index);

// What the natives w, h, l, t, r and b read of a rectangle.
inline i32 RectWidth(const CLRect& r) { return r.Width(); }
inline i32 RectHeight(const CLRect& r) { return r.Height(); }
inline i32 RectLeft(const CLRect& r) { return r.mLeft; }
inline i32 RectTop(const CLRect& r) { return r.mTop; }
inline i32 RectRight(const CLRect& r) { return r.mRight; }
inline i32 RectBottom(const CLRect& r) { return r.mBottom; }

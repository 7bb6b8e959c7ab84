#include "framework/LScriptNatives.h"

#include <cmath>

namespace {

constexpr i32 kScrollBarWidth = 16;

} // namespace

i32 ScriptSqrt(i32 x)
{
    if (x <= 0)
        return 0;
    return i32(std::lround(std::sqrt(f32(x))));
}

i32 LayoutSysMetric(i32 k)
{
    return k >= 0 && k <= 3 ? kScrollBarWidth : 0;
}

const CLRect* LayoutRectAt(const CLRect& layoutRect, i32 index)
{
    // pane: the rectangle of child pane index (from 1) of the frame.
    return index == 0 ? &layoutRect : nullptr;
}

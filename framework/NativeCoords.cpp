/*
 * Converts points and rectangles between integer and floating-point coordinates, mirroring y at a
 * given height where the axes differ; what comes back to integers goes through RoundCoord.
 */
#include "framework/NativeCoords.h"

#include "platform/PlatformScreens.h"

#include <vector>

i32 RoundCoord(f64 v)
{
    // Only NaN differs from itself.
    if (!(v == v))
        return 0;
    const f32 f = f32(v);
    // With a plain 0.5, the single-precision value 0.49999997 would sum to 1 and round up; this
    // constant gives 0.
    const f32 rounded = f + (f < 0 ? -0.49999997f : 0.49999997f);
    // Converting an out-of-range float to an integer is undefined, so the limits are tested first.
    if (rounded >= 2147483647.0f)
        return 2147483647;
    if (rounded <= -2147483648.0f)
        return -2147483647 - 1;
    return i32(rounded);
}

LNativePoint ToCocoaPoint(const CLPoint& point, f32 h)
{
    return {f64(point.mX), f64(h - f32(point.mY))};
}

CLPoint FromCocoaPoint(const LNativePoint& point, f32 h)
{
    return {RoundCoord(point.mX), RoundCoord(f64(h) - point.mY)};
}

LNativeRect ToCocoaRect(const CLRect& rect, f32 h)
{
    return {f64(rect.mLeft), f64(h - f32(rect.mBottom)), f64(rect.Width()), f64(rect.Height())};
}

CLRect FromCocoaRect(const LNativeRect& rect, f32 h)
{
    const f64 flip = f64(h);
    // With a height of 1000, y 100 and height 200 give top 700 and bottom 900.
    return {RoundCoord(rect.mX), RoundCoord(flip - rect.mY - rect.mHeight),
            RoundCoord(rect.mX + rect.mWidth), RoundCoord(flip - rect.mY)};
}

LNativeRect ToNSRect(const CLRect& rect)
{
    return {f64(rect.mLeft), f64(rect.mTop), f64(rect.Width()), f64(rect.Height())};
}

i32 MainScreenHeight()
{
    std::vector<PlatformScreen> screens;
    if (!PlatformGetScreens(screens) || screens.empty())
        return 0;
    const PlatformScreenRect& r = screens[0].mBounds;
    // Subtracts unsigned, because signed overflow would be undefined.
    return i32(u32(r.mBottom) - u32(r.mTop));
}

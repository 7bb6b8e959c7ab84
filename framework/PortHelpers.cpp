/*
 * Translates rectangles, regions and blend modes into the platform painter's types, and
 * floating-point rectangles into integer ones that enclose them.
 */
#include "framework/PortHelpers.h"

#include "framework/LPort.h"
#include "platform/PlatformPainter.h"

#include <cmath>

namespace {

i32 ClampToI32(f64 v)
{
    // Written as a negated comparison so that NaN, which fails every ordering test, also lands
    // here and never reaches the cast.
    if (!(v > -2147483648.0))
        return INT32_MIN; // NaN too
    if (v > 2147483647.0)
        return INT32_MAX;
    return i32(v);
}

}  // namespace

PlatformRect ToPlatformRect(const CLRect& rect)
{
    return {rect.mLeft, rect.mTop, rect.mRight, rect.mBottom};
}

CLRect FromPlatformRect(const PlatformRect& rect)
{
    return {rect.mLeft, rect.mTop, rect.mRight, rect.mBottom};
}

bool RegionToPlatformRects(const LRegionRef& region, LArrayOf<PlatformRect>& rects)
{
    rects.SetCount(0);
    return LRegion::ForEachRect(
        region, [&](const CLRect& r) { return rects.AppendOne(ToPlatformRect(r)); });
}

CLRect NativeRectToIntRect(const LNativeRect& rect)
{
    // The far edges are summed before rounding: x 1.6 and width 3.6 end at 5.2, giving 1 to 6.
    // Rounding the width alone to 4 would stop at 5 and cut the content off.
    return {ClampToI32(std::floor(rect.mX)), ClampToI32(std::floor(rect.mY)),
            ClampToI32(std::ceil(rect.mX + rect.mWidth)),
            ClampToI32(std::ceil(rect.mY + rect.mHeight))};
}

void SetBlendMode(LPort& port, u32 mode)
{
    PlatformPainter* painter = port.Context();
    // A port without a painter has nothing to set the mode on.
    if (!painter)
        return;
    const PlatformBlendMode blend = mode == kBlendDifference ? PlatformBlendMode::kDifference
                                    : mode == kBlendMultiply ? PlatformBlendMode::kMultiply
                                    : mode == kBlendScreen   ? PlatformBlendMode::kScreen
                                                             : PlatformBlendMode::kNormal;
    painter->SetBlendMode(blend);
}

#pragma once

// The conversions between the framework's geometry and the platform painter's that the ports
// and painters share, and the blend modes of the painters.

#include "foundation/LArray.h"
#include "foundation/LTypes.h"
#include "framework/CLRect.h"
#include "framework/LRegion.h"
#include "framework/NativeCoords.h"
#include "platform/PlatformGeometry.h"

class LPort;

// Painter blend modes: 0 normal, 1 difference, 2 multiply, 3 screen; any other value normal.
constexpr u32 kBlendNormal = 0;
constexpr u32 kBlendDifference = 1;
constexpr u32 kBlendMultiply = 2;
constexpr u32 kBlendScreen = 3;

PlatformRect ToPlatformRect(const CLRect& rect);
CLRect FromPlatformRect(const PlatformRect& rect);
// The region's rectangles, band by band, replacing the array's contents; false when the
// array could not grow.
bool RegionToPlatformRects(const LRegionRef& region, LArrayOf<PlatformRect>& rects);
// The integral rectangle around rect: left and top rounded down and clamped at -2147483648,
// right and bottom rounded up and clamped at 2147483647.
CLRect NativeRectToIntRect(const LNativeRect& rect);
// The port's painter blends in that mode (nothing for a port that cannot draw).
void SetBlendMode(LPort& port, u32 mode);

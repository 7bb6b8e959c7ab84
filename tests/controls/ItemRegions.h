#pragma once

// Regions written as lists of rectangles in tests of lists, and back: a selection in item
// coordinates or an invalidated area in pixels, compared rectangle by rectangle in their
// canonical order (band by band, left to right).

#include "framework/CLRect.h"
#include "framework/LRegion.h"

#include <vector>

// The union of the rectangles.
inline LRegionRef Rects(const std::vector<CLRect>& rects)
{
    LRegionRef region;
    for (const CLRect& r : rects)
        LRegion::Union(region, LRegion::FromRect(r));
    return region;
}

// The region's rectangles in canonical order; none for the empty region.
inline std::vector<CLRect> RectsOf(const LRegionRef& region)
{
    std::vector<CLRect> rects;
    LRegion::ForEachRect(region, [&](const CLRect& r) {
        rects.push_back(r);
        return true;
    });
    return rects;
}

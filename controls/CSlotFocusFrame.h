#pragma once

// The sunken one-pixel frame around a text slot: four lines just outside the rectangle, top
// and left in grey level 2 while the state has the active bit (kAdornActive), grey level 3
// otherwise, bottom and right in grey level 4. Main thread only.

#include "framework/LAdorner.h"

class CSlotFocusFrame final : public LAdorner {
public:
    i32 Width() const override { return 1; }
    // The rectangle grown by 1 less the rectangle, into both regions.
    void AddRegion(const CLRect& rect, u32 flags, LRegionRef& first,
                   LRegionRef& second) const override;
    void Draw(LPort& port, const CLRect& rect, u32 flags) const override;

    // The ring AddRegion covers.
    static LRegionRef Ring(const CLRect& rect);
};

#pragma once

// A one-pixel ring just inside the pane's rectangle, in the pane's colour (null: black). The
// pane is inactive (clicks pass through it). Main thread only.

#include "framework/LPane.h"
#include "framework/LThemeColor.h"

class LBorderPane : public LPane {
public:
    // parent (not owned) is next handler and container.
    explicit LBorderPane(LPane* parent);

    void SetColor(const LThemeColorRef& colour) { mColor = colour; }
    const LThemeColorRef& Color() const { return mColor; }

    // The ring within the rectangle.
    LRegionRef Ring() const;

    // Ops 0 and 1 in a shown window invalidate the ring (erased only when hiding); the others
    // as LPane.
    void OnStateChange(u32 op) override;
    void Draw(LPort& port) override;

private:
    LThemeColorRef mColor;
};

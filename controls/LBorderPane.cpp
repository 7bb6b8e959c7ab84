/*
 * Paints a thin frame and limits the repainting on show and hide to the frame's own region,
 * leaving what it surrounds alone.
 */
#include "controls/LBorderPane.h"

#include "framework/LPainters.h"

LBorderPane::LBorderPane(LPane* parent) : LPane(parent, parent)
{
    mFlags |= kInactive;
}

LRegionRef LBorderPane::Ring() const
{
    LRegionRef ring = LRegion::FromRect(mRect);
    CLRect inner = mRect;
    inner.Inset(1, 1);
    // A 10 by 10 rectangle less its 8 by 8 inside leaves 36 pixels.
    LRegion::Subtract(ring, LRegion::FromRect(inner));
    return ring;
}

void LBorderPane::OnStateChange(u32 op)
{
    if (op != kOpShow && op != kOpHide) {
        LPane::OnStateChange(op);
        return;
    }
    if (HasFlags(kWindowShown)) {
        const LRegionRef ring = Ring();
        InvalidateInContainer(ring, op == kOpHide ? ring : LRegionRef());
    }
}

void LBorderPane::Draw(LPort& port)
{
    LBorderPainter ring;
    ring.mRect = mRect;
    ring.mColor = mColor;
    ring.Paint(port);
}

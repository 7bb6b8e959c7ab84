/*
 * The fills and the line pass their drawing step to PaintWith, which puts the colour, port state
 * and blend mode around it; the border becomes a ring region painted by LRegionFill.
 */
#include "framework/LPainters.h"

#include "framework/LPort.h"
#include "framework/PortHelpers.h"
#include "platform/PlatformPainter.h"

namespace {

// Colour, state and blend mode around one paint; paint(painter) runs only when the port can
// draw.
template <class Paint>
void PaintWith(LPort& port, const LThemeColorRef& colour, u32 mode, Paint paint)
{
    port.SetColor(colour);
    LPortState state(port);
    PlatformPainter* painter = port.Context();
    if (!painter)
        return;
    SetBlendMode(port, mode);
    paint(*painter);
    // Runs before the destructor of state, which comes on return.
    SetBlendMode(port, kBlendNormal);
}

}  // namespace

void LRegionFill::Paint(LPort& port) const
{
    if (!mRegion)
        return;
    PaintWith(port, mColor, mMode, [&](PlatformPainter& painter) {
        LArrayOf<PlatformRect>& rects = port.RectScratch();
        if (RegionToPlatformRects(mRegion, rects))
            painter.FillRects(rects.Data(), rects.Count());
    });
}

void LRectFill::Paint(LPort& port) const
{
    PaintWith(port, mColor, mMode, [&](PlatformPainter& painter) {
        const PlatformRect rect = ToPlatformRect(mRect);
        painter.FillRects(&rect, 1);
    });
}

void LLineItem::Paint(LPort& port) const
{
    PaintWith(port, mColor, mMode, [&](PlatformPainter& painter) {
        painter.StrokeLine({mFrom.mX, mFrom.mY}, {mTo.mX, mTo.mY}, mWidth);
    });
}

void LBorderPainter::Paint(LPort& port) const
{
    // A 10 by 10 rectangle with the default pen leaves 100 - 64 = 36 pixels. As one region its
    // corners are painted once, which matters for blend modes where painting twice looks
    // different.
    LRegionFill ring;
    ring.mRegion = LRegion::FromRect(mRect);
    CLRect inner = mRect;
    inner.Inset(mPenWidth, mPenHeight);
    LRegion::Subtract(ring.mRegion, LRegion::FromRect(inner));
    ring.mColor = mColor;
    ring.mMode = mMode;
    ring.Paint(port);
}

/*
 * Draws a one-pixel border wholly outside a slot's rectangle and describes the same pixels as a
 * region. Draw paints four strips while AddRegion uses Ring, so a change of thickness has to be
 * made in both, and in Width.
 */
#include "controls/CSlotFocusFrame.h"

#include "framework/LPainters.h"
#include "framework/LThemeColor.h"

namespace {

constexpr u32 kShadowGrey = 2;
constexpr u32 kInactiveShadowGrey = 3;
constexpr u32 kLightGrey = 4;

void PaintLine(LPort& port, const CLRect& line, u32 grey)
{
    LRectFill fill;
    fill.mRect = line;
    SetGreyColor(fill.mColor, grey);
    fill.Paint(port);
}

}  // namespace

LRegionRef CSlotFocusFrame::Ring(const CLRect& rect)
{
    CLRect outer = rect;
    // A negative inset grows the rectangle: 10, 10, 50, 30 becomes 9, 9, 51, 31, and the
    // subtraction leaves just the border.
    outer.Inset(-1, -1);
    LRegionRef ring = LRegion::FromRect(outer);
    LRegion::Subtract(ring, LRegion::FromRect(rect));
    return ring;
}

void CSlotFocusFrame::AddRegion(const CLRect& rect, u32, LRegionRef& first,
                                LRegionRef& second) const
{
    const LRegionRef ring = Ring(rect);
    LRegion::Union(first, ring);
    LRegion::Union(second, ring);
}

void CSlotFocusFrame::Draw(LPort& port, const CLRect& rect, u32 flags) const
{
    const i32 l = rect.mLeft - 1;
    const i32 t = rect.mTop - 1;
    const i32 r = rect.mRight + 1;
    const i32 b = rect.mBottom + 1;
    const u32 shadow = (flags & kAdornActive) ? kShadowGrey : kInactiveShadowGrey;
    PaintLine(port, {l, t, r, rect.mTop}, shadow);
    PaintLine(port, {l, t, rect.mLeft, b}, shadow);
    // The strips overlap at the corners and the later one wins, so the top right and bottom left
    // pixels end up light.
    PaintLine(port, {l, rect.mBottom, r, b}, kLightGrey);
    PaintLine(port, {rect.mRight, t, r, b}, kLightGrey);
}

/*
 * Builds the frame regions of panes by XOR of two nested rectangles and paints within them. In
 * each border class AddRegion and Draw test the same flags and use the same region, so a change to
 * one needs the same change in the other.
 */
#include "framework/LAdorner.h"

#include "framework/LPainters.h"
#include "framework/LPort.h"
#include "framework/PortHelpers.h"
#include "platform/PlatformPainter.h"

namespace {

constexpr u32 kAllFlags = kAdornShown | kAdornActive | kAdornFocused;
constexpr i32 kFocusIndicator = 5;

CLRect Grown(CLRect rect, i32 by)
{
    rect.Inset(-by, -by);
    return rect;
}

void AddToBoth(const LRegionRef& region, LRegionRef& first, LRegionRef& second)
{
    // United rather than assigned, so that what is already in both regions stays.
    LRegion::Union(first, region);
    LRegion::Union(second, region);
}

}  // namespace

LRegionRef LFrameBorder::Band(const CLRect& rect) const
{
    // With a width of 3 and a rect spanning 10 to 20, the grown one spans 7 to 23 and the XOR
    // leaves 7 to 10 and 20 to 23 on that axis.
    LRegionRef band = LRegion::FromRect(rect);
    LRegion::Xor(band, LRegion::FromRect(Grown(rect, mWidth)));
    return band;
}

void LFrameBorder::AddRegion(const CLRect& rect, u32 flags, LRegionRef& first,
                             LRegionRef& second) const
{
    if ((flags & kAllFlags) == kAllFlags)
        AddToBoth(Band(rect), first, second);
}

void LFrameBorder::Draw(LPort& port, const CLRect& rect, u32 flags) const
{
    if ((flags & kAllFlags) != kAllFlags)
        return;
    LRegionFill fill;
    fill.mRegion = Band(rect);
    SetThemeColor(fill.mColor, kFocusIndicator);
    fill.Paint(port);
}

void LThemeBorder::AddRegion(const CLRect& rect, u32 flags, LRegionRef& first,
                             LRegionRef& second) const
{
    if (flags & kAllFlags)
        AddToBoth(MakeBorderRingRegion(*this, rect), first, second);
}

void LThemeBorder::Draw(LPort& port, const CLRect& rect, u32 flags) const
{
    if (!(flags & kAllFlags))
        return;
    // Kept to the ring, so that whatever the style paints leaves the pane's own area alone.
    LPortClipSaver ring(port.IntersectClip(MakeBorderRingRegion(*this, rect)));
    LPortState state(port);
    if (PlatformPainter* painter = port.Context()) {
        // Focus counts only together with active: flags 0x5 give the inactive look without focus.
        const bool active = (flags & kAdornActive) != 0;
        painter->DrawThemeFrame(mKind, ToPlatformRect(rect), active,
                                active && (flags & kAdornFocused) != 0);
    }
}

LRegionRef MakeBorderRingRegion(const LAdorner& adorner, const CLRect& rect)
{
    // For width 4 and a span of 10 to 20 this is 6 to 24 XOR 11 to 19, a ring 5 pixels thick.
    LRegionRef ring = LRegion::FromRect(Grown(rect, adorner.Width()));
    LRegion::Xor(ring, LRegion::FromRect(Grown(rect, -1)));
    return ring;
}

bool HitTestBorder(const LAdorner& adorner, const LRegionRef& region, const CLRect& rect)
{
    // Tests the filled rectangle, not the ring, so a region wholly inside the pane hits too.
    const i32 width = adorner.Width();
    return LRegion::IntersectsRect(region, width > 0 ? Grown(rect, width) : rect);
}

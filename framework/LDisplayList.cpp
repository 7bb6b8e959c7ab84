/*
 * Answers geometry questions about the connected displays and moves rectangles back into view. The
 * free functions walk a display list by index until id 0, then work on the bounds of each id.
 * KeepRectOnScreen combines them: it picks a display, trims its bounds to the visible frames and
 * shifts the content by what the window frame needs.
 */
#include "framework/LDisplayList.h"

#include "framework/PortHelpers.h"
#include "platform/PlatformScreens.h"

#include <vector>

namespace {

constexpr auto RectOf = FromPlatformRect;

// In 64 bits: the overlap of two displays' worth of points does not fit 32.
i64 Area(const CLRect& r)
{
    return r.Width64() * r.Height64();
}

// Where V's edges push F, in 64 bits: first F's high edge inside V, then its low edge wins.
i64 PushInto(i32 vLow, i32 vHigh, i32 fLow, i32 fHigh)
{
    // With V 0..1000, F 900..1100 gives -100. F -50..1200 does not fit: d is first -200, which
    // puts the low edge at -250, then 250 is added; the result 50 aligns the low edges and lets
    // the high edge stick out.
    i64 d = vHigh < fHigh ? i64(vHigh) - fHigh : 0;
    const i64 low = fLow + d;
    if (vLow > low)
        d += vLow - low;
    return d;
}

}  // namespace

u32 LDisplayList::MainDisplay() const
{
    return PlatformMainScreenId();
}

u32 LDisplayList::DisplayAt(u32 i)
{
    // Only index 0 queries the screens again, so a walk must start there, and its later indexes
    // read the same snapshot. If the query fails, the earlier ids stay in use.
    if (i == 0) {
        std::vector<PlatformScreen> screens;
        if (PlatformGetScreens(screens) && mIds.SetCount(u32(screens.size()))) {
            for (u32 k = 0; k < mIds.Count(); ++k)
                mIds[k] = screens[k].mId;
        }
    }
    // Id 0 marks the end of the list for the loops below.
    return i < mIds.Count() ? mIds[i] : 0;
}

CLRect LDisplayList::DisplayBounds(u32 id) const
{
    PlatformScreen screen;
    return PlatformGetScreen(id, screen) ? RectOf(screen.mBounds) : CLRect{};
}

u32 BestDisplayForRect(LDisplayList& displays, const CLRect& rect)
{
    u32 best = 0;
    i64 bestArea = 0;
    for (u32 i = 0;; ++i) {
        const u32 id = displays.DisplayAt(i);
        if (id == 0)
            break;
        CLRect overlap = displays.DisplayBounds(id);
        overlap.Intersect(rect);
        const i64 area = Area(overlap);
        // Strictly greater: on equal areas the earlier display stays, and an overlap of zero area
        // is never chosen.
        if (area > bestArea) {
            bestArea = area;
            best = id;
        }
    }
    return best;
}

CLRect DesktopBounds(LDisplayList& displays, bool excludeMain)
{
    const u32 main = excludeMain ? displays.MainDisplay() : 0;
    CLRect bounds;
    for (u32 i = 0;; ++i) {
        const u32 id = displays.DisplayAt(i);
        if (id == 0)
            break;
        if (excludeMain && id == main)
            continue;
        const CLRect r = displays.DisplayBounds(id);
        // Empty bounds are replaced rather than merged, or their own coordinates would stretch the
        // result.
        if (bounds.IsEmpty()) {
            bounds = r;
        } else {
            bounds.mLeft = r.mLeft < bounds.mLeft ? r.mLeft : bounds.mLeft;
            bounds.mTop = r.mTop < bounds.mTop ? r.mTop : bounds.mTop;
            bounds.mRight = r.mRight > bounds.mRight ? r.mRight : bounds.mRight;
            bounds.mBottom = r.mBottom > bounds.mBottom ? r.mBottom : bounds.mBottom;
        }
    }
    return bounds;
}

void ClipToVisibleFrames(CLRect& rect)
{
    CLRect result;
    std::vector<PlatformScreen> screens;
    if (PlatformGetScreens(screens)) {
        for (const PlatformScreen& screen : screens) {
            CLRect part = RectOf(screen.mVisible);
            part.Intersect(rect);
            // The result is one rectangle around the parts, so with several screens it can also
            // cover space between them.
            result.Union(part);
        }
    }
    // If the screens cannot be read, the caller's rectangle is replaced by the default one.
    rect = result;
}

CLRect VisiblePartOf(const CLRect& rect)
{
    CLRect copy = rect;
    ClipToVisibleFrames(copy);
    return copy;
}

void KeepRectOnScreen(LDisplayList& displays, CLRect& contentRect, const CLRect& frame)
{
    u32 id = BestDisplayForRect(displays, contentRect);
    // Content that overlaps no display is brought to the main one.
    if (id == 0)
        id = displays.MainDisplay();
    CLRect visible = displays.DisplayBounds(id);
    ClipToVisibleFrames(visible);
    // The content chooses the display, but the frame decides the shift, so that the window's
    // borders come into view too.
    const i64 dx = PushInto(visible.mLeft, visible.mRight, frame.mLeft, frame.mRight);
    const i64 dy = PushInto(visible.mTop, visible.mBottom, frame.mTop, frame.mBottom);
    contentRect.OffsetSaturated(dx, dy);
}

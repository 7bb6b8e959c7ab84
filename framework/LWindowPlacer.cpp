/*
 * Works out how large a window's content may become by measuring what the decorations add around
 * the usable area and taking that off. The constructor fixes these limits once from the displays
 * as they are then; the setters afterwards only clamp against the stored maximum.
 */
#include "framework/LWindowPlacer.h"

#include "foundation/SatInt.h"
#include "framework/LDisplayList.h"
#include "framework/LWindow.h"
#include "framework/LWindowMgr.h"

namespace {

i32 Min(i32 a, i32 b)
{
    return a < b ? a : b;
}

// 2 * a - b: the area's edge moved by the decorations that frame b adds around a.
i32 Mirror(i32 a, i32 b)
{
    return SatI32(2 * i64(a) - b);
}

}  // namespace

LWindowPlacer::LWindowPlacer(LWindow* window, bool wholeDesktop)
    : LHandler(nullptr), mWindow(window)
{
    if (!window)
        return;
    const CLRect content = window->ContentRect();
    mWidth = content.Width();
    mHeight = content.Height();
    mMinWidth = kMinSide;
    mMinHeight = kMinSide;

    CLRect area;
    if (gWindowMgr) {
        LDisplayList& displays = gWindowMgr->Displays();
        if (wholeDesktop) {
            area = DesktopBounds(displays, false);
        } else {
            // Display 0 means that none was found for the content; the main display stands in.
            u32 display = BestDisplayForRect(displays, content);
            if (display == 0)
                display = displays.MainDisplay();
            area = displays.DisplayBounds(display);
        }
        ClipToVisibleFrames(area);
    }
    const CLRect frame = window->FrameForContent(area);
    // The area is treated as content and its frame measured: an area 1000 wide with a frame of
    // 1008 leaves 1000 - 8 = 992.
    mMaxWidth = SatI32(2 * area.Width64() - frame.Width64());
    mMaxHeight = SatI32(2 * area.Height64() - frame.Height64());
    // With an area top of 0 and a frame top of -28, the content top becomes 28.
    mLargest = {Mirror(area.mLeft, frame.mLeft), Mirror(area.mTop, frame.mTop),
                Mirror(area.mRight, frame.mRight), Mirror(area.mBottom, frame.mBottom)};
}

void LWindowPlacer::SetSize(i32 width, i32 height)
{
    mWidth = width;
    mHeight = height;
}

void LWindowPlacer::SetMinSize(i32 width, i32 height)
{
    mMinWidth = Min(width, mMaxWidth);
    mMinHeight = Min(height, mMaxHeight);
}

void LWindowPlacer::SetLimits(i32 minWidth, i32 minHeight, i32 maxWidth, i32 maxHeight)
{
    mMinWidth = Min(minWidth, mMaxWidth);
    mMinHeight = Min(minHeight, mMaxHeight);
    // The maximum can shrink but not grow: after 900, a request for 1200 leaves 900.
    mMaxWidth = Min(maxWidth, mMaxWidth);
    mMaxHeight = Min(maxHeight, mMaxHeight);
}

/*
 * Sets up a port's painter and clip from a window, either for measuring or for painting, and
 * converts points between the port and the screen. The constructor chooses the painter, the
 * destructor resets its colour and releases the bitmap lock. The pane's port builds on the
 * measuring form and layers clip, origin and colours over it through saver members.
 */
#include "framework/LWinGC.h"

#include "framework/PortHelpers.h"
#include "platform/PlatformContentView.h"
#include "platform/PlatformPainter.h"

namespace {

// The shared measuring bitmap; never freed, so it stays reachable.
const LOffscreenRef& MeasuringBitmap()
{
    static LOffscreenRef* bitmap = new LOffscreenRef(LOffscreen::CreateRgbBitmap(1, 1));
    return *bitmap;
}

// The window's colour, then the nearest background over it (the window's when there is none).
LPortColorChange TakeColours(LPort& port, const LDrawContext& context)
{
    port.SetBackground(context.mWindowColor);
    return port.SetBackground(context.mBackColor ? context.mBackColor : context.mWindowColor);
}

// Adds in unsigned arithmetic, so that an overflow wraps instead of being undefined as it is for
// signed integers.
i32 Add(i32 a, i32 b)
{
    return i32(u32(a) + u32(b));
}

}  // namespace

LWinGC::LWinGC(PlatformContentView* window, Form form) : mWindow(window)
{
    if (!window)
        return;
    if (form == kMeasuring) {
        mMeasuring = MeasuringBitmap();
        if (mMeasuring)
            mContext = mMeasuring->Lock();
        const PlatformRect b = window->Bounds();
        mClip = LRegion::FromRect(FromPlatformRect(b));
    } else {
        mContext = window->CurrentPainter();
        if (!mContext)
            return;
        mHasContext = 1;
        mDrawing = 1;
        for (const PlatformRect& r : window->UpdateRects())
            LRegion::Union(mClip, LRegion::FromRect(FromPlatformRect(r)));
    }
    // mClip was written directly above, so the change has to be flagged here.
    mDirty |= kPortClipDirty;
}

LWinGC::~LWinGC()
{
    // The colour is reset while the bitmap is still locked, because the measuring painter came
    // from that lock.
    if (mContext)
        mContext->SetColor({0, 0, 0, 0});
    if (mMeasuring)
        mMeasuring->Unlock();
}

CLPoint LWinGC::ScreenToLocal(const CLPoint& point) const
{
    if (!mWindow)
        return point;
    const PlatformPoint corner = mWindow->OriginOnScreen();
    // With the window at 100, 50 and the port's origin at 10, 20, the screen point 130, 90 becomes
    // 20, 20.
    return {i32(u32(point.mX) - u32(corner.mX) - u32(Origin().mX)),
            i32(u32(point.mY) - u32(corner.mY) - u32(Origin().mY))};
}

CLPoint LWinGC::LocalToScreen(const CLPoint& point) const
{
    if (!mWindow)
        return point;
    const PlatformPoint corner = mWindow->OriginOnScreen();
    return {Add(Add(point.mX, corner.mX), Origin().mX), Add(Add(point.mY, corner.mY), Origin().mY)};
}

// The savers are built in the order of their declaration: the visible region is intersected before
// the origin moves, so it is read in the window's coordinates. They are destroyed in reverse,
// before the base class unlocks the bitmap.
LPaneGC::LPaneGC(const LDrawContext& context)
    : LWinGC(context.mContentView, kMeasuring),
      mClipSaver(IntersectClip(context.mVisible)),
      mOriginSaver(MoveOrigin(context.mOrigin.mX, context.mOrigin.mY)),
      mColorSaver(TakeColours(*this, context))
{
}

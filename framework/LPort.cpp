/*
 * Keeps a port's clip, origin and background beside the platform painter and undoes changes to
 * them. MoveOrigin, IntersectClip and SetBackground return records of the change, which the savers
 * use to undo it. An origin move reaches the painter at once through its saver, while a clip
 * change only sets a dirty bit until LPortState calls ApplyPending. Savers must be destroyed in
 * the reverse order of their creation.
 */
#include "framework/LPort.h"

#include "framework/PortHelpers.h"
#include "platform/PlatformPainter.h"

namespace {

// Adds in unsigned arithmetic, so overflow wraps and moving back by the same amounts restores the
// exact value.
void Move(CLPoint& point, i32 dx, i32 dy)
{
    point.mX = i32(u32(point.mX) + u32(dx));
    point.mY = i32(u32(point.mY) + u32(dy));
}

}  // namespace

void LPort::ApplyOffset()
{
    if (mPending.mX != 0 || mPending.mY != 0) {
        LRegion::Offset(mClip, mPending.mX, mPending.mY);
        mPending = {};
    }
}

const LRegionRef& LPort::Clip()
{
    ApplyOffset();
    return mClip;
}

LPortOriginChange LPort::MoveOrigin(i32 dx, i32 dy)
{
    if (dx != 0 || dy != 0) {
        Move(mOrigin, dx, dy);
        Move(mPending, -dx, -dy);
        mDirty |= kPortClipDirty;
    }
    return {this, dx, dy};
}

LPortClipChange LPort::IntersectClip(const LRegionRef& region)
{
    // Brings the clip into the current coordinates first, since region is given in them and the
    // old clip is saved in them.
    ApplyOffset();
    LPortClipChange change{this, mClip};
    LRegion::Intersect(mClip, region);
    mDirty |= kPortClipDirty;
    return change;
}

LPortColorChange LPort::SetBackground(const LThemeColorRef& colour)
{
    LPortColorChange change{this, mColor};
    mColor = colour;
    mDirty |= kPortColorDirty;
    return change;
}

LRegionRef LPort::ResetClip()
{
    ApplyOffset();
    LRegionRef old = mClip;
    mClip.Release();
    mDirty |= kPortClipDirty;
    return old;
}

void LPort::ApplyPending()
{
    if (!mContext)
        return;
    ApplyOffset();
    if (mDirty & kPortClipDirty) {
        LArrayOf<PlatformRect>& rects = RectScratch();
        if (RegionToPlatformRects(mClip, rects))
            mContext->ClipToRects(rects.Data(), rects.Count());
        else
            mContext->ClipToRects(nullptr, 0); // out of memory: show nothing rather than all
    }
    mDirty = 0;
}

void LPort::SetColor(const LThemeColorRef& colour)
{
    ApplyColor(colour, *this);
}

LPortOriginSaver::LPortOriginSaver(const LPortOriginChange& change) : mChange(change)
{
    if (PlatformPainter* painter = mChange.mPort->mContext)
        painter->Translate(mChange.mDx, mChange.mDy);
}

LPortOriginSaver::~LPortOriginSaver()
{
    LPort& port = *mChange.mPort;
    if (mChange.mDx == 0 && mChange.mDy == 0)
        return;
    if (port.mContext)
        port.mContext->Translate(-mChange.mDx, -mChange.mDy);
    Move(port.mOrigin, -mChange.mDx, -mChange.mDy);
    Move(port.mPending, mChange.mDx, mChange.mDy);
    port.mDirty |= kPortClipDirty;
}

LPortClipSaver::LPortClipSaver(LPortClipChange change) : mChange(change) {}

LPortClipSaver::~LPortClipSaver()
{
    LPort& port = *mChange.mPort;
    port.mClip = mChange.mOldClip;
    // The old clip was saved with no offset pending. If the clip was read after a nested move of
    // (10, 0), undoing that move leaves (10, 0) pending, which would shift the restored clip.
    port.mPending = {};
    port.mDirty |= kPortClipDirty;
}

LPortColorSaver::LPortColorSaver(LPortColorChange change) : mChange(change) {}

LPortColorSaver::~LPortColorSaver()
{
    LPort& port = *mChange.mPort;
    port.mColor = mChange.mOldColor;
    port.mDirty |= kPortColorDirty;
}

// Copies the dirty bits before ApplyPending zeroes them, and saves the painter before the clip
// reaches it so that Restore can take the clip off.
LPortState::LPortState(LPort& port) : mPort(port), mDirty(port.mDirty)
{
    if (PlatformPainter* painter = port.mContext) {
        painter->Save();
        port.ApplyPending();
    }
}

LPortState::~LPortState()
{
    if (PlatformPainter* painter = mPort.mContext) {
        painter->Restore();
        mPort.mDirty = mDirty;
    }
}

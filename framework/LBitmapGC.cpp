/*
 * Holds an offscreen buffer locked from construction to destruction, so the drawing context taken
 * from the lock stays usable between; a null buffer skips both ends.
 */
#include "framework/LBitmapGC.h"

LBitmapGC::LBitmapGC(const LOffscreenRef& offscreen) : mOffscreen(offscreen)
{
    if (!mOffscreen)
        return;
    mContext = mOffscreen->Lock();
    mDepth = u8(mOffscreen->BitsPerPixel());
    mDrawing = 1;
    const CLPoint size = mOffscreen->Size();
    mClip = LRegion::FromRect({0, 0, size.mX, size.mY});
    mDirty |= kPortClipDirty;
}

LBitmapGC::~LBitmapGC()
{
    if (!mOffscreen)
        return;
    // Must come before Unlock, while the context is still locked.
    ApplyPending();
    mOffscreen->Unlock();
    mContext = nullptr;
    mClip.Release();
    mColor.Release();
}

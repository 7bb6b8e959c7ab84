/*
 * Wraps a platform bitmap in a counted object that hands out one painter and caches one image.
 * Lock and Unlock bracket the painting, and GetImage keeps a snapshot only between locks.
 */
#include "framework/LOffscreen.h"

#include "framework/LPort.h"
#include "platform/PlatformBitmap.h"

#include <new>

namespace {

PlatformPixelFormat FormatFor(u32 depth, bool grey, bool alpha)
{
    if (grey)
        return depth <= 8 ? PlatformPixelFormat::kGrey8 : PlatformPixelFormat::kGrey16;
    if (depth < 17)
        return PlatformPixelFormat::kRgb555;
    return alpha ? PlatformPixelFormat::kArgb32Premultiplied : PlatformPixelFormat::kRgb32;
}

}  // namespace

LOffscreenRef LOffscreen::Create(u32 width, u32 height, u32 depth, bool grey, bool alpha,
                                 LPort* parent)
{
    // With a parent that has a context, depth, grey and alpha are not used.
    PlatformBitmap* bitmap =
        parent && parent->Context()
            ? PlatformBitmap::CreateLayer(*parent->Context(), width, height)
            : PlatformBitmap::Create(width, height, FormatFor(depth, grey, alpha));
    if (!bitmap)
        return LOffscreenRef();
    // The object takes over the bitmap; when it cannot be allocated, the bitmap is deleted here
    // and the reference is null.
    LOffscreen* offscreen = new (std::nothrow) LOffscreen(width, height, bitmap);
    if (!offscreen)
        delete bitmap;
    return LOffscreenRef(offscreen);
}

LOffscreenRef LOffscreen::CreateRgbBitmap(u32 width, u32 height)
{
    return Create(width, height, 32, false, false);
}

LOffscreen::~LOffscreen()
{
    delete mBitmap; // ends a painting still running
}

u32 LOffscreen::BitsPerPixel() const
{
    return mBitmap->BitsPerPixel();
}

u32 LOffscreen::BytesPerRow() const
{
    return mBitmap->BytesPerRow();
}

double LOffscreen::DevicePixelRatio() const
{
    return mBitmap->DevicePixelRatio();
}

PlatformPainter* LOffscreen::Lock()
{
    // The count goes up even when BeginPaint gives null, so a failed Lock still needs its Unlock.
    if (mLockCount++ == 0) {
        mCached = PlatformImage();
        mPainter = mBitmap->BeginPaint();
    }
    return mPainter;
}

void LOffscreen::Unlock()
{
    if (mLockCount == 0)
        return;
    if (--mLockCount == 0) {
        mBitmap->EndPaint();
        mPainter = nullptr;
    }
}

PlatformImage LOffscreen::GetImage()
{
    if (mCached.IsValid())
        return mCached;
    PlatformImage image = mBitmap->Snapshot();
    // Drawing may still change the pixels while locked, so a snapshot kept then could go stale.
    if (mLockCount == 0)
        mCached = image;
    return image;
}

#pragma once

// Offscreen buffers to draw into (through LBitmapGC) and to take images from. A buffer is a
// platform bitmap (platform/PlatformBitmap.h) whose rows are rounded up to a multiple of 16
// bytes:
//
// - grey: 8-bit grey for depths up to 8, 16-bit grey above;
// - colour of depth up to 16: 16 bits per pixel, 5 bits per component, the top bit unused;
// - otherwise 32 bits per pixel, 8 bits per component: premultiplied alpha first when alpha
//   is asked for, else an unused byte first.
//
// Made for a parent port, the buffer is a layer for the parent's target instead: premultiplied
// ARGB at the target's device pixel ratio, so what is drawn offscreen stays sharp on a HiDPI
// screen.
//
// Painting locks the buffer (nested locks share one painter). The image taken from an unlocked
// buffer is kept until the next lock; one taken while it is locked is not kept. Main thread
// only.

#include "foundation/LRef.h"
#include "foundation/LTypes.h"
#include "framework/CLRect.h"
#include "platform/PlatformImage.h"

class LPort;
class LOffscreen;
class PlatformBitmap;
class PlatformPainter;
using LOffscreenRef = LRefOf<LOffscreen>;

class LOffscreen final : public LRefCounted {
public:
    // Null when a side is 0 or memory ran out. parent: a port that can draw, or null.
    static LOffscreenRef Create(u32 width, u32 height, u32 depth, bool grey, bool alpha,
                                LPort* parent = nullptr);
    // 32-bit RGB without alpha.
    static LOffscreenRef CreateRgbBitmap(u32 width, u32 height);
    ~LOffscreen() override;

    // (width, height) in logical pixels.
    CLPoint Size() const { return {i32(mWidth), i32(mHeight)}; }
    u32 BitsPerPixel() const;
    u32 BytesPerRow() const;
    double DevicePixelRatio() const;

    // Lock count + 1; the first lock drops the kept image and starts painting. The painter;
    // null when painting could not start.
    PlatformPainter* Lock();
    void Unlock();
    bool IsLocked() const { return mLockCount > 0; }

    // A copy of the pixels as they are; the kept one when there is one.
    PlatformImage GetImage();
    bool HasCachedImage() const { return mCached.IsValid(); }

private:
    LOffscreen(u32 width, u32 height, PlatformBitmap* bitmap)
        : mWidth(width), mHeight(height), mBitmap(bitmap)
    {
    }

    u32 mWidth;
    u32 mHeight;
    PlatformBitmap* mBitmap;             // owned
    PlatformImage mCached;               // invalid: none kept
    PlatformPainter* mPainter = nullptr; // owned by mBitmap while locked
    u32 mLockCount = 0;
};

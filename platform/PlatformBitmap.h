#pragma once

// An offscreen pixel buffer (a QImage over a buffer of our own) to draw into and to take
// images from. Rows are rounded up to a multiple of 16 bytes. The size is given in logical
// pixels; a bitmap of device pixel ratio r holds r times as many pixels in each direction, and
// its painter scales by r. Main thread only.
//
// Painting runs between BeginPaint and EndPaint; the painter belongs to the bitmap. A snapshot
// is a copy of the pixels as they are, also while painting.

#include "platform/PlatformImage.h"
#include "platform/PlatformPainter.h"

#include <cstdint>

enum class PlatformPixelFormat {
    kGrey8,                // 8-bit grey
    kGrey16,               // 16-bit grey
    kRgb555,               // 16 bits: one unused, then 5 bits each of red, green and blue
    kRgb32,                // 32 bits: 8 unused, then red, green, blue (0xffRRGGBB)
    kArgb32Premultiplied,  // 32 bits: alpha, then premultiplied red, green, blue
};

class PlatformBitmap {
public:
    // A bitmap of width x height logical pixels, all bytes 0; null when a side is 0, the
    // buffer would exceed 1 GiB, or memory ran out. The caller owns it.
    static PlatformBitmap* Create(uint32_t width, uint32_t height, PlatformPixelFormat format,
                                  double devicePixelRatio = 1.0);
    // A bitmap to draw offscreen for painter's target: premultiplied ARGB at its device pixel
    // ratio.
    static PlatformBitmap* CreateLayer(const PlatformPainter& painter, uint32_t width,
                                       uint32_t height);
    ~PlatformBitmap();
    PlatformBitmap(const PlatformBitmap&) = delete;
    PlatformBitmap& operator=(const PlatformBitmap&) = delete;

    uint32_t Width() const { return mWidth; }
    uint32_t Height() const { return mHeight; }
    PlatformPixelFormat Format() const { return mFormat; }
    uint32_t BitsPerPixel() const;
    uint32_t BytesPerRow() const { return mBytesPerRow; }
    double DevicePixelRatio() const { return mRatio; }

    // The painter over the bitmap; null when painting could not start. Not nested: every
    // BeginPaint is followed by one EndPaint before the next.
    PlatformPainter* BeginPaint();
    void EndPaint();
    bool IsPainting() const { return mPainter != nullptr; }

    // A copy of the pixels; invalid when memory ran out.
    PlatformImage Snapshot() const;

private:
    PlatformBitmap() = default;

    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    PlatformPixelFormat mFormat = PlatformPixelFormat::kRgb32;
    double mRatio = 1.0;
    uint32_t mBytesPerRow = 0;
    uint8_t* mPixels = nullptr;      // owned (calloc)
    struct Qt;
    Qt* mQt = nullptr;               // owned: the QImage over mPixels and its QPainter
    PlatformPainter* mPainter = nullptr; // owned while painting
};

/*
 * Allocates a zeroed pixel buffer, lays a QImage over it and lends out a painter that draws into
 * it. Create checks the sizes and builds everything or returns null. BeginPaint starts the
 * QPainter and wraps it; EndPaint undoes both, and the destructor calls it before the image and
 * then the buffer are released. Snapshot copies the pixels, so the image it returns does not
 * depend on the bitmap's lifetime.
 */
#include "platform/PlatformBitmap.h"

#include "platform/PlatformImageQt.h"
#include "platform/PlatformPainterQt.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <cstdlib>

// The painter is declared after the image so that it is destroyed first; a QPainter must not
// outlive the device it paints on.
struct PlatformBitmap::Qt {
    QImage mImage;
    QPainter mPainter;
};

namespace {

constexpr uint64_t kMaxBytes = uint64_t(1) << 30;

QImage::Format ToQtFormat(PlatformPixelFormat format)
{
    switch (format) {
    case PlatformPixelFormat::kGrey8:
        return QImage::Format_Grayscale8;
    case PlatformPixelFormat::kGrey16:
        return QImage::Format_Grayscale16;
    case PlatformPixelFormat::kRgb555:
        return QImage::Format_RGB555;
    case PlatformPixelFormat::kRgb32:
        return QImage::Format_RGB32;
    default:
        return QImage::Format_ARGB32_Premultiplied;
    }
}

// Must agree with ToQtFormat on the pixel size, because the buffer is sized from this and Qt
// writes by its own format.
uint32_t BitsOf(PlatformPixelFormat format)
{
    switch (format) {
    case PlatformPixelFormat::kGrey8:
        return 8;
    case PlatformPixelFormat::kGrey16:
    case PlatformPixelFormat::kRgb555:
        return 16;
    default:
        return 32;
    }
}

}  // namespace

PlatformBitmap* PlatformBitmap::Create(uint32_t width, uint32_t height, PlatformPixelFormat format,
                                       double devicePixelRatio)
{
    // Written as a negated range so that a NaN ratio is refused too.
    if (width == 0 || height == 0 || !(devicePixelRatio >= 1.0 && devicePixelRatio <= 8.0))
        return nullptr;
    // Rounded up so that a partly covered last pixel has room: 101 logical pixels at ratio 1.5
    // give 151.5, so 152.
    const uint64_t pixelWidth = uint64_t(std::ceil(width * devicePixelRatio));
    const uint64_t pixelHeight = uint64_t(std::ceil(height * devicePixelRatio));
    // Rounds up to 16 bytes: 5 pixels of 16 bits take 10 bytes, and (10 + 15) / 16 * 16 gives 16.
    const uint64_t rowBytes = (pixelWidth * BitsOf(format) / 8 + 15) / 16 * 16;
    // The side limits come first: they keep the casts to int in range and the 64-bit product from
    // overflowing.
    if (pixelWidth > INT32_MAX || pixelHeight > INT32_MAX || rowBytes * pixelHeight > kMaxBytes)
        return nullptr;
    PlatformBitmap* bitmap = nullptr;
    try {
        bitmap = new PlatformBitmap;
        bitmap->mWidth = width;
        bitmap->mHeight = height;
        bitmap->mFormat = format;
        bitmap->mRatio = devicePixelRatio;
        bitmap->mBytesPerRow = uint32_t(rowBytes);
        bitmap->mPixels = static_cast<uint8_t*>(std::calloc(size_t(rowBytes * pixelHeight), 1));
        if (!bitmap->mPixels) {
            delete bitmap;
            return nullptr;
        }
        // This QImage constructor neither copies nor frees the buffer, so mPixels must stay
        // allocated as long as mQt exists.
        bitmap->mQt = new Qt{QImage(bitmap->mPixels, int(pixelWidth), int(pixelHeight),
                                    qsizetype(rowBytes), ToQtFormat(format)),
                             {}};
        if (bitmap->mQt->mImage.isNull()) {
            delete bitmap;
            return nullptr;
        }
        // Makes a painter on the image work in logical pixels.
        bitmap->mQt->mImage.setDevicePixelRatio(devicePixelRatio);
        return bitmap;
    } catch (...) {
        // A half-built bitmap can be deleted, since its pointers start as null and the destructor
        // copes with that.
        delete bitmap;
        return nullptr;
    }
}

PlatformBitmap* PlatformBitmap::CreateLayer(const PlatformPainter& painter, uint32_t width,
                                            uint32_t height)
{
    return Create(width, height, PlatformPixelFormat::kArgb32Premultiplied,
                  painter.DevicePixelRatio());
}

PlatformBitmap::~PlatformBitmap()
{
    EndPaint();
    delete mQt;
    std::free(mPixels);
}

uint32_t PlatformBitmap::BitsPerPixel() const
{
    return BitsOf(mFormat);
}

PlatformPainter* PlatformBitmap::BeginPaint()
{
    // While painting, a second call gives back the current painter instead of starting another.
    if (mPainter || !mQt)
        return mPainter;
    try {
        if (!mQt->mPainter.begin(&mQt->mImage))
            return nullptr;
        mPainter = PlatformPainterAccess::Make(&mQt->mPainter);
        if (!mPainter)
            mQt->mPainter.end();
    } catch (...) {
        mPainter = nullptr;
    }
    return mPainter;
}

void PlatformBitmap::EndPaint()
{
    if (!mPainter)
        return;
    // The wrapper goes before the QPainter it refers to is ended.
    delete mPainter;
    mPainter = nullptr;
    mQt->mPainter.end();
}

PlatformImage PlatformBitmap::Snapshot() const
{
    if (!mQt)
        return PlatformImage();
    try {
        // A deep copy is needed: a plain QImage copy would still refer to mPixels.
        QImage copy = mQt->mImage.copy();
        copy.setDevicePixelRatio(mRatio);
        return PlatformImageAccess::Make(std::move(copy));
    } catch (...) {
        return PlatformImage();
    }
}

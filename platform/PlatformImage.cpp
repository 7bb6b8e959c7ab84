/*
 * Turns PNG bytes or a ready QImage into an immutable image that copies share. Both ways in end in
 * PlatformImageAccess::Make, so a null mImpl is the one mark of an invalid image, and an mImpl
 * that is set holds a QImage that is not null.
 */
#include "platform/PlatformImageQt.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <utility>

struct PlatformImage::Impl {
    QImage mImage;
};

namespace {

const QImage& NullImage()
{
    // Made on first use and not freed, so the reference stays good even while other statics are
    // destroyed at exit.
    static const QImage* null = new QImage;
    return *null;
}

}  // namespace

PlatformImage PlatformImage::FromPng(const void* bytes, size_t size)
{
    if (!bytes || size == 0 || size > size_t(INT32_MAX))
        return PlatformImage();
    try {
        // Wraps the bytes without copying them, so they must stay in place until the read below is
        // done.
        QByteArray data = QByteArray::fromRawData(static_cast<const char*>(bytes), qsizetype(size));
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        // Only the PNG reader is tried: a JPEG passed here gives an invalid image.
        reader.setDecideFormatFromContent(false);
        QImage decoded = reader.read();
        if (decoded.isNull())
            return PlatformImage();
        // Detached from the caller's bytes, in the format the painter draws fastest.
        return PlatformImageAccess::Make(decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    } catch (...) {
        return PlatformImage();
    }
}

bool PlatformImage::IsValid() const
{
    return mImpl != nullptr;
}

uint32_t PlatformImage::Width() const
{
    return mImpl ? uint32_t(mImpl->mImage.width()) : 0;
}

uint32_t PlatformImage::Height() const
{
    return mImpl ? uint32_t(mImpl->mImage.height()) : 0;
}

const QImage& PlatformImageAccess::Get(const PlatformImage& image)
{
    return image.mImpl ? image.mImpl->mImage : NullImage();
}

PlatformImage PlatformImageAccess::Make(QImage qimage)
{
    PlatformImage out;
    if (qimage.isNull())
        return out;
    try {
        out.mImpl =
            std::make_shared<const PlatformImage::Impl>(PlatformImage::Impl{std::move(qimage)});
    } catch (...) {
        out.mImpl = nullptr;
    }
    return out;
}

/*
 * Reads, makes and saves images for tests through QImage. The readers and the saver work on the
 * QImage that PlatformImageAccess::Get refers to, while the PNG maker needs only a pattern
 * function and memory.
 */
#include "tests/support/DrawingProbe.h"

#include "platform/PlatformImageQt.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QImage>

#include <cstdlib>

uint32_t PixelAt(const PlatformImage& image, int x, int y)
{
    const QImage& q = PlatformImageAccess::Get(image);
    // A null image has width and height 0, so every point counts as outside it.
    if (x < 0 || y < 0 || x >= q.width() || y >= q.height())
        return 0;
    // pixelColor undoes premultiplication: a stored premultiplied 0x80800000 comes back as
    // 0x80FF0000.
    return q.pixelColor(x, y).rgba();
}

int CountPixels(const PlatformImage& image,
                const std::function<bool(int x, int y, uint32_t pixel)>& keep)
{
    const QImage& q = PlatformImageAccess::Get(image);
    int n = 0;
    for (int y = 0; y < q.height(); ++y)
        for (int x = 0; x < q.width(); ++x)
            n += keep(x, y, q.pixelColor(x, y).rgba()) ? 1 : 0;
    return n;
}

std::string MakePng(int width, int height, const std::function<uint32_t(int x, int y)>& colour)
{
    // This format isn't premultiplied, so setPixel keeps the colours as given; the new image's
    // pixels are uninitialised until the loops write them all.
    QImage q(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            q.setPixel(x, y, colour(x, y));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    q.save(&buffer, "PNG");
    return bytes.toStdString();
}

std::string SaveArtifact(const PlatformImage& image, const std::string& name)
{
    const char* dir = std::getenv("TAVRIX_ARTIFACT_DIR");
    if (!dir || !*dir)
        return std::string();
    // QImage::save doesn't create missing folders.
    QDir().mkpath(QString::fromUtf8(dir));
    const std::string path = std::string(dir) + "/" + name + ".png";
    return PlatformImageAccess::Get(image).save(QString::fromStdString(path), "PNG") ? path
                                                                                     : std::string();
}

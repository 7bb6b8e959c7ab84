// Images and cursors from 'TPNG' resources of a resource file made in memory: a PNG with a
// known pattern drawn upright at a rectangle away from the origin, unscaled and scaled, with
// its shape following the rectangle; the shared empty image; cursors with and without the
// hot-spot chunk, and cursors named from the desktop's table.

#include "framework/LBitmapGC.h"
#include "framework/LCursorRes.h"
#include "framework/LImage.h"
#include "framework/LPainters.h"
#include "framework/LResFile.h"
#include "platform/PlatformCursorQt.h"
#include "tests/framework/CLRectPrint.h"
#include "tests/framework/DrawTestBitmaps.h"
#include "tests/framework/ResTestFiles.h"
#include "tests/support/DrawingProbe.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

// A 4 x 4 image of four 2 x 2 quadrants, none alike and none symmetric to another.
uint32_t Quadrant(int x, int y)
{
    static const uint32_t kColours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000};
    return kColours[(y >= 2 ? 2 : 0) + (x >= 2 ? 1 : 0)];
}

// A pattern whose every pixel differs: red from x, green from y.
uint32_t Distinct(int x, int y)
{
    return 0xFF000000u | uint32_t(40 + 50 * x) << 16 | uint32_t(40 + 70 * y) << 8 | 0x80;
}

uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string Be32(uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// png with a chunk of that type and data put right after the image header.
std::string WithChunk(const std::string& png, const char* type, const std::string& data)
{
    const std::string body = std::string(type, 4) + data;
    const std::string chunk = Be32(uint32_t(data.size())) + body + Be32(Crc32(body));
    const size_t afterHeader = 8 + 8 + 13 + 4; // signature, IHDR length and type, data, CRC
    return png.substr(0, afterHeader) + chunk + png.substr(afterHeader);
}

class LImageTest : public ResFileFixture {
protected:
    void SetUp() override
    {
        const std::string quadrants = MakePng(4, 4, Quadrant);
        const std::string distinct = MakePng(4, 3, Distinct);
        ASSERT_EQ(OpenTestResFile(kAppResFile,
                                  {{"TPNG", 1, "QUADRANTS", quadrants},
                                   {"TPNG", 2, "DISTINCT", distinct},
                                   {"TPNG", 3, "GARBAGE", "not a PNG image"},
                                   {"TPNG", 4, "HOT", WithChunk(distinct, "hsPT", {0, 3, 0, 2})},
                                   {"TPNG", 5, "SHORTHOT", WithChunk(distinct, "hsPT", {0, 3})}}),
                  kResFileOk);
    }

    LResFile mSource{kAppResFile};
};

TEST_F(LImageTest, APngLandsUprightAtItsRectangleUnscaledAndScaled)
{
    LImageRef distinct(new LPngImage(LResId("DISTINCT"), &mSource));
    LImageRef quadrants(new LPngImage(LResId("QUADRANTS"), &mSource));
    ASSERT_TRUE(distinct->IsValid());
    EXPECT_EQ(distinct->GetSize(), (CLPoint{4, 3}));
    const CLRect unscaled{7, 5, 11, 8};
    const CLRect scaled{20, 12, 32, 24}; // three times the quadrants' size
    LOffscreenRef offscreen = WhiteBitmap(40, 30);
    {
        LBitmapGC gc(offscreen);
        distinct->Draw(gc, unscaled);
        quadrants->Draw(gc, scaled);
    }
    const PlatformImage image = offscreen->GetImage();
    SaveArtifact(image, "images-upright");
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelAt(image, 7 + x, 5 + y), Distinct(x, y)) << x << ", " << y;
    // Each quadrant is a 6 x 6 block; its middle keeps the colour whatever the smoothing.
    for (int qy = 0; qy < 2; ++qy)
        for (int qx = 0; qx < 2; ++qx)
            EXPECT_EQ(PixelAt(image, 20 + 6 * qx + 3, 12 + 6 * qy + 3), Quadrant(2 * qx, 2 * qy))
                << "quadrant " << qx << ", " << qy;
    const int outside = CountPixels(image, [&](int x, int y, uint32_t p) {
        return p != kWhite && !unscaled.Contains({x, y}) && !scaled.Contains({x, y});
    });
    EXPECT_EQ(outside, 0);
}

// The shape follows the rectangle: scaled onto one away from the origin it lies exactly there
// (the corner counted once), and at a rectangle of the same size it moves along.
TEST_F(LImageTest, TheShapeFollowsTheRectangleItIsDrawnAt)
{
    LPngImage image(LResId("QUADRANTS"), &mSource);
    image.ResetRegion();
    EXPECT_EQ(LRegion::Bounds(image.RegionForRect({0, 0, 4, 4})), (CLRect{0, 0, 4, 4}));
    const CLRect rects[] = {{10, 20, 18, 28}, {30, 5, 38, 13}, {-6, -7, -2, -3}, {1, 2, 13, 8}};
    for (const CLRect& r : rects)
        EXPECT_EQ(LRegion::Bounds(image.RegionForRect(r)), r);
    EXPECT_FALSE(image.HitRegionForRect({0, 0, 4, 4})) << "hit tests use the whole rectangle";
}

TEST_F(LImageTest, AMissingOrUndecodableImageIsTheSharedEmptyOne)
{
    LImageRef empty;
    LImage::GetEmpty(empty);
    for (const char* name : {"GARBAGE", "NOSUCH"}) {
        LImageRef holder;
        LImage::AssignOrEmpty(holder, new LPngImage(LResId(name), &mSource));
        EXPECT_EQ(holder.Get(), empty.Get()) << name;
        EXPECT_FALSE(holder->IsValid());
        EXPECT_EQ(holder->GetSize(), (CLPoint{0, 0}));
        EXPECT_EQ(holder->GetPlatformImage(), nullptr);
    }
    LImageRef held;
    LPngImage* good = new LPngImage(LResId("DISTINCT"), &mSource);
    LImage::AssignOrEmpty(held, good);
    EXPECT_EQ(held.Get(), good);

    LOffscreenRef offscreen = WhiteBitmap(8, 8);
    {
        LBitmapGC gc(offscreen);
        empty->Draw(gc, {0, 0, 8, 8});
    }
    EXPECT_EQ(CountPixels(offscreen->GetImage(), [](int, int, uint32_t p) { return p != kWhite; }), 0);
}

TEST_F(LImageTest, CursorsFromImagesAndFromTheNameTable)
{
    struct Case {
        const char* mName;
        bool mValid;
        bool mImage;
        QPoint mHotSpot;
        Qt::CursorShape mShape;
    };
    const Case cases[] = {
        {"DISTINCT", true, true, {0, 0}, Qt::BitmapCursor},    // no hot-spot chunk
        {"HOT", true, true, {3, 2}, Qt::BitmapCursor},
        {"SHORTHOT", true, true, {0, 0}, Qt::BitmapCursor},    // a chunk too short to count
        {"IBeamCursor", true, false, {}, Qt::IBeamCursor},     // no such resource: the table
        {"dragCopyCursor", true, false, {}, Qt::DragCopyCursor},
        {"kPlusCursor", false, false, {}, Qt::ArrowCursor},    // neither
        {"GARBAGE", false, false, {}, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        LRefOf<LCursorRes> cursor(new LCursorRes(LResId(c.mName), &mSource));
        EXPECT_FALSE(cursor->IsValid()) << c.mName << ": made only by Load";
        EXPECT_EQ(cursor->Load(), c.mValid) << c.mName;
        const QCursor q = PlatformCursorAccess::Get(cursor->Cursor());
        EXPECT_EQ(q.shape(), c.mShape) << c.mName;
        if (c.mImage) {
            EXPECT_EQ(q.hotSpot(), c.mHotSpot) << c.mName;
        }
        cursor->Set();
        if (c.mValid) {
            ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), c.mShape) << c.mName;
        }
    }
}

} // namespace

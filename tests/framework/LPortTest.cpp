// Ports: the lazy clip and origin bookkeeping and its savers, and pixels drawn through bitmap
// ports on Qt's offscreen platform: an empty clip draws nothing, the clip follows the origin,
// the offscreen formats and their rows, the kept image, and the blend modes against the W3C
// compositing formulas.

#include "framework/LBitmapGC.h"
#include "framework/LOffscreen.h"
#include "framework/LPainters.h"
#include "framework/LPort.h"
#include "framework/LWinGC.h"
#include "framework/PortHelpers.h"
#include "tests/framework/CLRectPrint.h"
#include "tests/framework/DrawTestBitmaps.h"
#include "tests/support/DrawingProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// Pixels are compared as 32-bit values with alpha in the top byte, then red, green and blue. Both
// constants are opaque.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

// The rectangle reaches far beyond the small bitmaps it is used on, even with the origin moved, so
// the port's clip alone decides which pixels turn black.
void FillAll(LPort& port)
{
    LRectFill fill; // black
    fill.mRect = {-1000, -1000, 1000, 1000};
    fill.Paint(port);
}

int CountBlack(const LOffscreenRef& offscreen)
{
    return CountPixels(offscreen->GetImage(),
                       [](int, int, uint32_t pixel) { return pixel == kBlack; });
}

TEST(LPortTest, TheOriginMovesLazilyAndTheSaversUndoInOrder)
{
    LOffscreenRef offscreen = WhiteBitmap(20, 20);
    LBitmapGC gc(offscreen);
    EXPECT_EQ(LRegion::Bounds(gc.Clip()), (CLRect{0, 0, 20, 20}));
    // Brings the painter up to date and leaves no dirty marks, which gives the checks below a
    // known starting point.
    gc.ApplyPending();
    ASSERT_EQ(gc.Dirty(), 0);
    {
        LPortOriginSaver none(gc.MoveOrigin(0, 0));
        EXPECT_EQ(gc.Dirty(), 0) << "moving by (0, 0) marks nothing";
    }
    EXPECT_EQ(gc.Dirty(), 0);
    {
        LPortOriginSaver origin(gc.MoveOrigin(5, 6));
        EXPECT_EQ(gc.Origin(), (CLPoint{5, 6}));
        EXPECT_NE(gc.Dirty() & kPortClipDirty, 0);
        // The clip is reported in the moved coordinates. With the origin at (5, 6) the bitmap's
        // {0, 0, 20, 20} reads as {-5, -6, 15, 14}.
        EXPECT_EQ(LRegion::Bounds(gc.Clip()), (CLRect{-5, -6, 15, 14}));
        {
            // The rectangle is in moved coordinates as well and covers {5, 6, 9, 10} of the
            // bitmap. The inner block ends first, so this clip is undone while the origin is still
            // moved.
            LPortClipSaver clip(gc.IntersectClip(LRegion::FromRect({0, 0, 4, 4})));
            EXPECT_EQ(LRegion::Bounds(gc.Clip()), (CLRect{0, 0, 4, 4}));
            FillAll(gc);
        }
        EXPECT_EQ(LRegion::Bounds(gc.Clip()), (CLRect{-5, -6, 15, 14}));
    }
    EXPECT_EQ(gc.Origin(), (CLPoint{0, 0}));
    EXPECT_EQ(LRegion::Bounds(gc.Clip()), (CLRect{0, 0, 20, 20}));
    const PlatformImage image = offscreen->GetImage();
    // The 4 by 4 clip gives 16 pixels. (5, 6) and (8, 9) are its first and last, while (9, 9) and
    // (4, 6) lie just outside its right and left edges.
    EXPECT_EQ(CountBlack(offscreen), 16);
    EXPECT_EQ(PixelAt(image, 5, 6), kBlack);
    EXPECT_EQ(PixelAt(image, 8, 9), kBlack);
    EXPECT_EQ(PixelAt(image, 9, 9), kWhite);
    EXPECT_EQ(PixelAt(image, 4, 6), kWhite);
}

TEST(LPortTest, AnEmptyClipDrawsNothing)
{
    LOffscreenRef offscreen = WhiteBitmap(20, 20);
    {
        LBitmapGC gc(offscreen);
        LPortClipSaver away(gc.IntersectClip(LRegion::FromRect({30, 30, 40, 40})));
        // The clip misses the 20 by 20 bitmap altogether, and an empty clip is a reference that
        // tests false.
        EXPECT_FALSE(gc.Clip());
        FillAll(gc);
    }
    {
        LBitmapGC gc(offscreen);
        // ResetClip does not open the port to the whole bitmap: the painting after it must leave
        // no black pixel.
        gc.ResetClip();
        FillAll(gc);
    }
    EXPECT_EQ(CountBlack(offscreen), 0);

    // The clip comes back after the painting that had it: a second painting is clipped too.
    LBitmapGC gc(offscreen);
    LRegionRef holed = LRegion::FromRect({2, 2, 12, 12});
    LRegion::Subtract(holed, LRegion::FromRect({4, 4, 8, 8}));
    LPortClipSaver clip(gc.IntersectClip(holed));
    FillAll(gc);
    // Black over black adds nothing to the count, so the total would grow only if this second
    // painting had lost its clip. The expected 84 is the 10 by 10 square without its 4 by 4 hole.
    FillAll(gc);
    EXPECT_EQ(CountBlack(offscreen), 100 - 16);
    EXPECT_EQ(PixelAt(offscreen->GetImage(), 5, 5), kWhite);
}

TEST(LPortTest, AMeasuringPortOutsideAnyWindowHasNoPainterAndNoClip)
{
    LWinGC gc(nullptr, LWinGC::kMeasuring);
    EXPECT_EQ(gc.Context(), nullptr);
    EXPECT_FALSE(gc.Clip());
    EXPECT_FALSE(gc.IsDrawing());
    FillAll(gc); // nothing to paint into, and nothing breaks
    LWinGC drawing(nullptr, LWinGC::kDrawing);
    EXPECT_EQ(drawing.Context(), nullptr);
    EXPECT_FALSE(drawing.HasContext());
}

// Rows are rounded up to 16 bytes; the depths map onto the platform's formats.
TEST(LPortTest, OffscreenFormatsAndRows)
{
    struct Case {
        u32 mWidth;
        u32 mDepth;
        bool mGrey;
        bool mAlpha;
        u32 mBits;
        u32 mRowBytes;
        int mTolerance; // per channel, from the format's precision
    };
    // Row bytes are width times pixel size, rounded up: 5 grey bytes give 16, 9 pixels of 2 bytes
    // are 18 and give 32, 9 of 4 bytes are 36 and give 48. Four pixels of 4 bytes are 16 already
    // and stay. Depth 24 with alpha is stored in 32 bits. The 16-bit colour rows get the wide
    // tolerance because three channels cannot keep 8 bits each in 16.
    const Case cases[] = {
        {5, 8, true, false, 8, 16, 1},   {17, 8, true, false, 8, 32, 1},
        {5, 16, true, false, 16, 16, 1}, {5, 16, false, false, 16, 16, 8},
        {9, 16, false, false, 16, 32, 8}, {5, 32, false, false, 32, 32, 1},
        {9, 32, false, true, 32, 48, 1}, {4, 24, false, true, 32, 16, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "width " << c.mWidth << " depth " << c.mDepth
                                          << " grey " << c.mGrey << " alpha " << c.mAlpha);
        LOffscreenRef offscreen = LOffscreen::Create(c.mWidth, 3, c.mDepth, c.mGrey, c.mAlpha);
        ASSERT_TRUE(offscreen);
        EXPECT_EQ(offscreen->BitsPerPixel(), c.mBits);
        EXPECT_EQ(offscreen->BytesPerRow(), c.mRowBytes);
        EXPECT_EQ(offscreen->Size(), (CLPoint{i32(c.mWidth), 3}));
        {
            LBitmapGC gc(offscreen);
            EXPECT_EQ(gc.Depth(), c.mBits);
            EXPECT_TRUE(gc.IsDrawing());
            LRectFill fill;
            SetGreyColor(fill.mColor, 2); // 128
            // Covers the middle row from column 1 on. Pixel (0, 1) stays untouched and can show
            // below what the buffer held at the start.
            fill.mRect = {1, 1, i32(c.mWidth), 2};
            fill.Paint(gc);
        }
        const uint32_t p = PixelAt(offscreen->GetImage(), 1, 1);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int((p >> shift) & 0xFF), 128, c.mTolerance) << std::hex << p;
        // Alpha is masked out, so the check suits formats with and without an alpha channel.
        EXPECT_EQ(PixelAt(offscreen->GetImage(), 0, 1) & 0xFFFFFF, 0u) << "the buffer starts at 0";
    }
    // A width of zero gives an empty reference, not an offscreen without pixels.
    EXPECT_FALSE(LOffscreen::Create(0, 3, 32, false, false));
}

TEST(LPortTest, TheImageOfAnUnlockedOffscreenIsKeptUntilTheNextLock)
{
    LOffscreenRef offscreen = WhiteBitmap(4, 4);
    EXPECT_FALSE(offscreen->HasCachedImage());
    // Called for its side effect: with no port on the offscreen, the image it builds is kept.
    offscreen->GetImage();
    EXPECT_TRUE(offscreen->HasCachedImage());
    {
        LBitmapGC gc(offscreen);
        EXPECT_FALSE(offscreen->HasCachedImage()) << "locking drops it";
        FillAll(gc);
        const PlatformImage whileLocked = offscreen->GetImage();
        EXPECT_FALSE(offscreen->HasCachedImage()) << "taken while locked, not kept";
        EXPECT_EQ(PixelAt(whileLocked, 1, 1), kBlack);
        // Painting over the bitmap after the image was taken must not reach that image.
        FillWhite(gc, {0, 0, 4, 4});
        EXPECT_EQ(PixelAt(whileLocked, 1, 1), kBlack) << "an image is a copy";
    }
    offscreen->GetImage();
    EXPECT_TRUE(offscreen->HasCachedImage());
}

// The W3C compositing formulas over an opaque backdrop: co = (1 - as) Cb + as B(Cb, Cs), with
// B = |Cb - Cs| (difference), Cb Cs (multiply), Cb + Cs - Cb Cs (screen), Cs (normal).
// Tolerance: 2 of 255 for the rounding of 8-bit premultiplied pixels.
TEST(LPortTest, BlendModesFollowTheCompositingFormulas)
{
    struct Rgb {
        u8 mR, mG, mB;
    };
    const Rgb backdrops[] = {{255, 255, 255}, {200, 100, 50}, {0, 0, 0}, {30, 60, 90}};
    const Rgb sources[] = {{192, 192, 192}, {50, 150, 250}, {255, 128, 0}, {90, 60, 30}};
    const f32 alphas[] = {1.0f, 0.5f};
    const u32 modes[] = {kBlendNormal, kBlendDifference, kBlendMultiply, kBlendScreen};
    // Works on one channel scaled to 0..1 and leaves alpha out; the caller mixes the result with
    // the backdrop.
    auto blend = [](u32 mode, f64 cb, f64 cs) {
        switch (mode) {
        case kBlendDifference:
            return std::fabs(cb - cs);
        case kBlendMultiply:
            return cb * cs;
        case kBlendScreen:
            return cb + cs - cb * cs;
        default:
            return cs;
        }
    };
    // The bitmap is a grid of 16 pixel cells. 4 sources by 2 alphas make 8 columns and 4 backdrops
    // by 4 modes make 16 rows, so it measures 128 by 256.
    const i32 cell = 16;
    const i32 columns = i32(std::size(sources) * std::size(alphas));
    const i32 rows = i32(std::size(backdrops) * std::size(modes));
    LOffscreenRef offscreen = LOffscreen::Create(u32(columns * cell), u32(rows * cell), 32, false, true);
    ASSERT_TRUE(offscreen);
    {
        LBitmapGC gc(offscreen);
        for (i32 row = 0; row < rows; ++row) {
            // The remainder picks the backdrop and the quotient the mode, so row 5 is backdrop 1
            // under kBlendDifference. Columns work the same way: column 3 is source 1 at alpha
            // 0.5. The checking loop below must use the same arithmetic.
            const Rgb& b = backdrops[row % std::size(backdrops)];
            LRectFill back;
            SetRGBColor(back.mColor, b.mR, b.mG, b.mB, 0);
            back.mRect = {0, row * cell, columns * cell, (row + 1) * cell};
            // The backdrop has to be down before the sources of its row, which blend with what is
            // already there.
            back.Paint(gc);
            for (i32 column = 0; column < columns; ++column) {
                const Rgb& s = sources[column / std::size(alphas)];
                LRectFill source;
                SetRGBAColor(source.mColor, s.mR, s.mG, s.mB, 0, alphas[column % std::size(alphas)]);
                source.mMode = modes[row / std::size(backdrops)];
                source.mRect = {column * cell, row * cell, (column + 1) * cell, (row + 1) * cell};
                source.Paint(gc);
            }
        }
    }
    const PlatformImage image = offscreen->GetImage();
    SaveArtifact(image, "blend-modes");
    for (i32 row = 0; row < rows; ++row) {
        for (i32 column = 0; column < columns; ++column) {
            const Rgb& b = backdrops[row % std::size(backdrops)];
            const Rgb& s = sources[column / std::size(alphas)];
            const f64 as = alphas[column % std::size(alphas)];
            const u32 mode = modes[row / std::size(backdrops)];
            // Samples the centre of the cell, away from its neighbours.
            const uint32_t p = PixelAt(image, column * cell + cell / 2, row * cell + cell / 2);
            const u8 got[3] = {u8(p >> 16), u8(p >> 8), u8(p)};
            const u8 cb[3] = {b.mR, b.mG, b.mB};
            const u8 cs[3] = {s.mR, s.mG, s.mB};
            for (int k = 0; k < 3; ++k) {
                // For row 5, column 3 the red channel has backdrop 200 and source 50, so the
                // difference is 150 and the result 0.5 * 200 + 0.5 * 150 = 175.
                const f64 want = (1 - as) * cb[k] / 255.0 + as * blend(mode, cb[k] / 255.0, cs[k] / 255.0);
                EXPECT_NEAR(got[k], want * 255.0, 2.0)
                    << "mode " << mode << " backdrop " << row % std::size(backdrops) << " source "
                    << column / std::size(alphas) << " alpha " << as << " channel " << k;
            }
            // An opaque backdrop stays opaque under each mode and alpha.
            EXPECT_EQ(p >> 24, 0xFFu);
        }
    }
}

TEST(LPortTest, NativeRectanglesBecomeTheIntegralRectangleAroundThem)
{
    struct Case {
        LNativeRect mIn;
        CLRect mOut;
    };
    // The input is x, y, width and height, the output left, top, right and bottom. The near edges
    // round down and the far ones up: 0.5 + 2.0 = 2.5 becomes 3, and -1.5 becomes -2. Edges beyond
    // the 32-bit range stop at its limits, as 3e9 does at INT32_MAX.
    const Case cases[] = {
        {{0.5, 1.25, 2.0, 3.5}, {0, 1, 3, 5}},
        {{-1.5, -0.5, 1.0, 1.0}, {-2, -1, 0, 1}},
        {{-3e9, 0, 6e9, 1e10}, {INT32_MIN, 0, INT32_MAX, INT32_MAX}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NativeRectToIntRect(c.mIn), c.mOut);
}

} // namespace

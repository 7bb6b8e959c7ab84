// Painters and adorners drawn into bitmaps: exactly which pixels fills, rings and lines cover,
// the default black, the multiply band of the set view, and the regions and drawings of the
// focus ring and the two theme borders.

#include "framework/LAdorner.h"
#include "framework/LBitmapGC.h"
#include "framework/LPainters.h"
#include "framework/PortHelpers.h"
#include "tests/framework/CLRectPrint.h"
#include "tests/framework/DrawTestBitmaps.h"
#include "tests/support/DrawingProbe.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Pixels are compared as 32-bit values with alpha in the top byte, so both constants are fully
// opaque.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

// Every pixel is black exactly where inside(x, y) holds, white elsewhere.
void ExpectBlackExactly(const PlatformImage& image, const std::function<bool(int, int)>& inside,
                        const char* what)
{
    // The comparison is exact, so an edge softened by antialiasing counts as wrong. Counting first
    // gives one failure per image instead of one for each pixel.
    const int wrong = CountPixels(image, [&](int x, int y, uint32_t p) {
        return p != (inside(x, y) ? kBlack : kWhite);
    });
    EXPECT_EQ(wrong, 0) << what;
}

TEST(LPaintersTest, FillsAndRingsCoverExactlyTheirPixels)
{
    // Rectangles are left, top, right, bottom, with right and bottom not included: {2, 3, 12, 10}
    // covers columns 2 to 11 and rows 3 to 9. The inner block ends the drawing context before the
    // image is read; keep that order in the other tests too.
    LOffscreenRef offscreen = WhiteBitmap(40, 30);
    {
        LBitmapGC gc(offscreen);
        LBorderPainter ring; // default pen, no colour: a black one-pixel ring inside the rect
        ring.mRect = {2, 3, 12, 10};
        ring.Paint(gc);
        LBorderPainter thick;
        // Unequal pen sides show which one goes where: the width of 2 is taken off left and right,
        // the height of 3 off top and bottom, which leaves {22, 5, 28, 9} white.
        thick.mPenWidth = 2;
        thick.mPenHeight = 3;
        thick.mRect = {20, 2, 30, 12};
        thick.Paint(gc);
        LRegionFill region;
        region.mRegion = LRegion::FromRect({2, 15, 10, 25});
        // Subtract changes its first argument in place, so the region that is painted already has
        // the hole.
        LRegion::Subtract(region.mRegion, LRegion::FromRect({4, 17, 6, 20}));
        region.Paint(gc);
    }
    const PlatformImage image = offscreen->GetImage();
    SaveArtifact(image, "painters-fills-and-rings");
    // The expected shapes are written out as numbers and not asked of the painters, so a mistake
    // in the painters can't also shift the expectation.
    const CLRect ring{2, 3, 12, 10};
    const CLRect ringInside{3, 4, 11, 9};
    const CLRect thick{20, 2, 30, 12};
    const CLRect thickInside{22, 5, 28, 9};
    ExpectBlackExactly(
        image,
        [&](int x, int y) {
            const CLPoint p{x, y};
            const bool inRegion = CLRect{2, 15, 10, 25}.Contains(p) && !CLRect{4, 17, 6, 20}.Contains(p);
            return (ring.Contains(p) && !ringInside.Contains(p)) ||
                   (thick.Contains(p) && !thickInside.Contains(p)) || inRegion;
        },
        "rings inside their rectangles, the region with its hole");
}

TEST(LPaintersTest, LinesCoverTheRowsOrColumnsBelowAndRightOfTheirPath)
{
    struct Case {
        CLPoint mFrom, mTo;
        u32 mWidth;
        CLRect mCovered;
    };
    // The path runs along the upper or left edge of what is covered, and its far end is left out.
    // From {2, 5} to {10, 5} a width of 1 fills columns 2 to 9 of row 5; from {3, 7} to {9, 7} a
    // width of 2 fills rows 7 and 8. The empty rectangle contains no point, so that bitmap must
    // stay white.
    const Case cases[] = {
        {{2, 5}, {10, 5}, 1, {2, 5, 10, 6}},
        {{10, 5}, {2, 5}, 1, {2, 5, 10, 6}},  // drawn backwards
        {{4, 1}, {4, 9}, 1, {4, 1, 5, 9}},
        {{3, 7}, {9, 7}, 2, {3, 7, 9, 9}},
        {{6, 6}, {6, 6}, 1, {0, 0, 0, 0}},    // no length, nothing
    };
    for (const Case& c : cases) {
        LOffscreenRef offscreen = WhiteBitmap(16, 16);
        {
            LBitmapGC gc(offscreen);
            LLineItem line;
            line.mFrom = c.mFrom;
            line.mTo = c.mTo;
            line.mWidth = c.mWidth;
            line.Paint(gc);
        }
        ExpectBlackExactly(offscreen->GetImage(),
                           [&](int x, int y) { return c.mCovered.Contains({x, y}); }, "line");
    }

    // A slanted line is a stroke between the pixel centres; its ends are drawn.
    LOffscreenRef offscreen = WhiteBitmap(16, 16);
    {
        LBitmapGC gc(offscreen);
        LLineItem line;
        line.mFrom = {1, 1};
        line.mTo = {12, 12};
        line.Paint(gc);
    }
    const PlatformImage image = offscreen->GetImage();
    // Pixels along a slanted stroke may be only partly covered, so this asks for any colour but
    // white on the diagonal, and for white well away from it.
    EXPECT_NE(PixelAt(image, 6, 6), kWhite);
    EXPECT_EQ(PixelAt(image, 12, 2), kWhite);
}

TEST(LPaintersTest, MultiplyWithGrey192OverWhiteGivesTheSelectionBand)
{
    LOffscreenRef offscreen = WhiteBitmap(8, 8);
    {
        LBitmapGC gc(offscreen);
        LRectFill band;
        // Level 3 gives grey 192 and level 2 grey 128. Multiplying by white, 192 * 255 / 255,
        // leaves 192, which is 0xC0 in each channel.
        SetGreyColor(band.mColor, 3);
        band.mMode = kBlendMultiply;
        band.mRect = {0, 0, 8, 4};
        band.Paint(gc);
        LRectFill after; // the mode went back to normal
        SetGreyColor(after.mColor, 2);
        after.mRect = {0, 4, 8, 8};
        after.Paint(gc);
    }
    EXPECT_EQ(PixelAt(offscreen->GetImage(), 3, 2), 0xFFC0C0C0u);
    EXPECT_EQ(PixelAt(offscreen->GetImage(), 3, 6), 0xFF808080u);
}

TEST(LPaintersTest, TheFocusRingNeedsAllThreeFlagsTheThemeBordersAny)
{
    const CLRect rect{10, 10, 30, 20};
    struct Case {
        u32 mFlags;
        bool mRing;   // the focus ring adds its band
        bool mBorder; // the theme borders add their ring
    };
    // The value 7 has all three flag bits set. The focus ring appears for that value alone, while
    // the theme borders already appear for a single flag.
    const Case cases[] = {
        {0, false, false}, {kAdornShown, false, true}, {kAdornActive, false, true},
        {kAdornShown | kAdornActive, false, true}, {7, true, true},
    };
    // The sign of the width picks the side of the rectangle: 3 grows {10, 10, 30, 20} to {7, 7,
    // 33, 23}, and -3 puts the inner edge at {13, 13, 27, 17}.
    const LFrameBorder outside(3);
    const LFrameBorder inside(-3);
    const LTextFieldBorder field;
    const LListBoxBorder list;
    for (const Case& c : cases) {
        LRegionRef a, b;
        outside.AddRegion(rect, c.mFlags, a, b);
        // Without its flags an adorner leaves the reference null instead of storing an empty
        // region, so callers can test the reference itself.
        EXPECT_EQ(bool(a), c.mRing) << c.mFlags;
        if (c.mRing) {
            LRegionRef band = LRegion::FromRect({7, 7, 33, 23});
            LRegion::Subtract(band, LRegion::FromRect(rect));
            EXPECT_TRUE(LRegion::Equals(a, band));
            // Both output regions receive the same band.
            EXPECT_TRUE(LRegion::Equals(b, band));
            LRegionRef in, in2;
            inside.AddRegion(rect, c.mFlags, in, in2);
            LRegionRef innerBand = LRegion::FromRect(rect);
            LRegion::Subtract(innerBand, LRegion::FromRect({13, 13, 27, 17}));
            EXPECT_TRUE(LRegion::Equals(in, innerBand)) << "a negative width lies inside";
        }
        // The casts give the list one element type; the two borders are of different classes, and
        // the loop could not deduce a common one.
        for (const LAdorner* border : {static_cast<const LAdorner*>(&field),
                                       static_cast<const LAdorner*>(&list)}) {
            LRegionRef r1, r2;
            border->AddRegion(rect, c.mFlags, r1, r2);
            EXPECT_EQ(bool(r1), c.mBorder) << c.mFlags;
            if (c.mBorder) {
                LRegionRef ring = LRegion::FromRect({6, 6, 34, 24});
                LRegion::Subtract(ring, LRegion::FromRect({11, 11, 29, 19}));
                EXPECT_TRUE(LRegion::Equals(r1, ring)) << "4 outside to 1 inside";
                // The helper takes no flags and must give the same ring that AddRegion reports for
                // a visible border.
                EXPECT_TRUE(LRegion::Equals(r1, MakeBorderRingRegion(*border, rect)));
            }
        }
    }
    // The ring reaches 4 beyond the right edge at 30, so column 33 is its last. A region that
    // starts there touches it, and one that starts at 34 does not.
    EXPECT_TRUE(HitTestBorder(field, LRegion::FromRect({33, 12, 40, 14}), rect));
    EXPECT_FALSE(HitTestBorder(field, LRegion::FromRect({34, 12, 40, 14}), rect));
    EXPECT_FALSE(HitTestBorder(inside, LRegion::FromRect({30, 12, 40, 14}), rect))
        << "no growth for a width of 0 or less";
}

// The adorners draw only inside the regions they report: the focus band in the focus colour,
// the theme frames within their ring, nothing without their flags.
TEST(LPaintersTest, AdornersDrawOnlyInTheirRegions)
{
    struct Case {
        const char* mName;
        const LAdorner* mAdorner;
        u32 mFlags;
    };
    const LFrameBorder ring(3);
    const LFrameBorder innerRing(-3);
    const LTextFieldBorder field;
    const LListBoxBorder list;
    const Case cases[] = {
        {"focus-ring", &ring, 7},          {"focus-ring-inside", &innerRing, 7},
        {"focus-ring-unfocused", &ring, 3}, {"text-field-active-focused", &field, 7},
        {"text-field-inactive", &field, 1}, {"list-box-active", &list, 3},
        {"list-box-none", &list, 0},
    };
    const CLRect rect{10, 10, 50, 30};
    for (const Case& c : cases) {
        LOffscreenRef offscreen = WhiteBitmap(60, 40);
        {
            LBitmapGC gc(offscreen);
            c.mAdorner->Draw(gc, rect, c.mFlags);
        }
        const PlatformImage image = offscreen->GetImage();
        SaveArtifact(image, std::string("adorner-") + c.mName);
        // The region is asked for with the same rectangle and flags as the drawing. A change to
        // Draw that reaches further must change AddRegion as well, or this test fails.
        LRegionRef covered, unused;
        c.mAdorner->AddRegion(rect, c.mFlags, covered, unused);
        const int outside = CountPixels(image, [&](int x, int y, uint32_t p) {
            // The region is consulted only for coloured pixels, so the cases that draw nothing
            // never look into their null region.
            return p != kWhite && !LRegion::ContainsPoint(covered, {x, y});
        });
        const int drawn = CountPixels(image, [](int, int, uint32_t p) { return p != kWhite; });
        EXPECT_EQ(outside, 0) << c.mName;
        // Checks both directions: a reported region must get some drawing, and without a region
        // there must be none.
        EXPECT_EQ(drawn > 0, covered.Get() != nullptr) << c.mName;
        // Only the outer ring is checked for colour and for its full area, since the probe pixel
        // in column 8 lies outside the rectangle.
        if (c.mAdorner == &ring && c.mFlags == 7) {
            LThemeColorRef focus;
            SetThemeColor(focus, 5);
            const PlatformRGBA f = LThemeColor::ToRGBA(focus);
            // Turns the colour parts from 0..1 into bytes, rounding to nearest by adding 0.5
            // before the cast cuts the fraction off.
            const uint32_t want = 0xFF000000u | (uint32_t(f.mRed * 255 + 0.5f) << 16) |
                                  (uint32_t(f.mGreen * 255 + 0.5f) << 8) | uint32_t(f.mBlue * 255 + 0.5f);
            EXPECT_EQ(PixelAt(image, 8, 20), want) << "the band in the focus colour";
            // The band is the grown rectangle {7, 7, 53, 33} without the original: 1196 - 800 =
            // 396 pixels. As nothing lies outside the region, this count means that the band is
            // filled without gaps.
            EXPECT_EQ(drawn, 46 * 26 - 40 * 20);
        }
    }
}

} // namespace

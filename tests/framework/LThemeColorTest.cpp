// Colours: one pooled object per identity, the lifetimes of grey, theme and RGB colours, and
// the colours that theme kinds and text colour codes paint under a palette the test sets,
// followed again when the palette changes.

#include "framework/LBitmapGC.h"
#include "framework/LPainters.h"
#include "framework/LTextColor.h"
#include "framework/LThemeColor.h"
#include "tests/support/DrawingProbe.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Two palettes whose roles all differ, so every mapping shows.
QPalette MakePalette(int shift)
{
    // Roles are set for the Active group, and ButtonText for Disabled as well, so a lookup in the
    // wrong group of that role shows up as a wrong colour.
    QPalette p;
    // The sums wrap at 256 because QColor takes components from 0 to 255: with a shift of 100, a
    // red of 160 becomes 260 and then 4.
    auto c = [&](int r, int g, int b) { return QColor((r + shift) % 256, (g + shift) % 256, (b + shift) % 256); };
    p.setColor(QPalette::Active, QPalette::Window, c(10, 20, 30));
    p.setColor(QPalette::Active, QPalette::Highlight, c(40, 50, 60));
    p.setColor(QPalette::Active, QPalette::Base, c(70, 80, 90));
    p.setColor(QPalette::Active, QPalette::Text, c(100, 110, 120));
    p.setColor(QPalette::Active, QPalette::HighlightedText, c(130, 140, 150));
    p.setColor(QPalette::Active, QPalette::ButtonText, c(160, 170, 180));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, c(190, 200, 210));
    return p;
}

class PaletteFixture : public ::testing::Test {
protected:
    // The palette belongs to the whole application, so it is kept here and put back after each
    // test; otherwise one test's colours would reach the next.
    void SetUp() override { mSaved = QGuiApplication::palette(); }
    void TearDown() override { QGuiApplication::setPalette(mSaved); }

    // The colour colour paints, read back from a bitmap.
    static uint32_t Painted(const LThemeColorRef& colour)
    {
        LOffscreenRef offscreen = LOffscreen::Create(2, 2, 32, false, true);
        {
            // The inner scope ends the port before the image is read back.
            LBitmapGC gc(offscreen);
            LRectFill fill;
            fill.mColor = colour;
            fill.mRect = {0, 0, 2, 2};
            fill.Paint(gc);
        }
        return PixelAt(offscreen->GetImage(), 1, 1);
    }

    // Packs the colour as 0xAARRGGBB, the layout of the expected values, so painted pixels and
    // converted colours can be written the same way.
    static uint32_t Rgb(const PlatformRGBA& c)
    {
        // Rounds instead of truncating, since a component such as 40/255 may come back from float
        // arithmetic as slightly less than 40.
        auto byte = [](float v) { return uint32_t(std::lround(v * 255.0f)); };
        return (byte(c.mAlpha) << 24) | (byte(c.mRed) << 16) | (byte(c.mGreen) << 8) | byte(c.mBlue);
    }

    QPalette mSaved;
};

TEST(LThemeColorTest, EqualColoursAreOnePooledObject)
{
    // Both references are set again with another kind below, so the setters are also used on
    // references that already hold a colour.
    LThemeColorRef a, b;
    SetGreyColor(a, 3);
    SetGreyColor(b, 3);
    EXPECT_TRUE(SameColor(a, b));
    SetThemeColor(a, 5);
    SetThemeColor(b, 5);
    EXPECT_TRUE(SameColor(a, b));

    struct Case {
        u8 mR, mG, mB;
        u32 mGrey;
        f32 mAlpha;
        bool mSame;
    };
    // Each row is compared with the colour 200, 10, 10 with grey level 3 made below. The first row
    // equals it, which also shows that SetRGBColor means an alpha of 1; the others change one part
    // of the identity.
    const Case cases[] = {
        {200, 10, 10, 3, 1.0f, true},
        {200, 10, 10, 3, 0.5f, false},  // another alpha
        {200, 10, 10, 4, 1.0f, false},  // another grey level
        {201, 10, 10, 3, 1.0f, false},
    };
    LThemeColorRef first;
    SetRGBColor(first, 200, 10, 10, 3);
    for (const Case& c : cases) {
        LThemeColorRef other;
        SetRGBAColor(other, c.mR, c.mG, c.mB, c.mGrey, c.mAlpha);
        EXPECT_EQ(SameColor(first, other), c.mSame) << int(c.mR) << " " << c.mGrey << " " << c.mAlpha;
    }
    // A grey level outside 1 to 4 is black with that level, not the plain black.
    LThemeColorRef odd, black;
    // Both colours are black to look at; the grey level in the identity, 9 against 0, keeps them
    // apart.
    SetGreyColor(odd, 9);
    SetRGBColor(black, 0, 0, 0, 0);
    EXPECT_FALSE(SameColor(odd, black));
    EXPECT_EQ(odd->Identity().mGreyLevel, 9u);
}

TEST(LThemeColorTest, AnRgbColourLeavesThePoolWithItsLastHolderAGreyNever)
{
    LThemeColorRef rgb;
    SetRGBColor(rgb, 1, 2, 3, 0);
    // A copy of the identity, because the object it comes from may be gone when the pool is
    // searched for the last time.
    const LThemeColor::Key key = rgb->Identity();
    EXPECT_EQ(LThemeColor::FindPooled(key), rgb.Get());
    // A second holder: releasing the first must leave the object in the pool, releasing this one
    // must remove it.
    LThemeColorRef second = rgb;
    rgb.Release();
    EXPECT_EQ(LThemeColor::FindPooled(key), second.Get());
    second.Release();
    EXPECT_EQ(LThemeColor::FindPooled(key), nullptr);

    LThemeColorRef grey;
    SetGreyColor(grey, 1);
    // A plain pointer does not hold the colour, so the reference released below is the only one
    // the test has. The pointer is only compared afterwards, never followed.
    const LThemeColor* object = grey.Get();
    const LThemeColor::Key greyKey = grey->Identity();
    grey.Release();
    EXPECT_EQ(LThemeColor::FindPooled(greyKey), object);
}

TEST_F(PaletteFixture, ThemeKindsAndGreysPaintTheirColours)
{
    QGuiApplication::setPalette(MakePalette(0));
    struct Case {
        i32 mKind; // -1: the grey level instead
        u32 mGrey;
        uint32_t mPainted;
    };
    // Kinds 0 to 2 give Window, 3 to 5 Highlight, 6 Base and 7 Text. Window, for example, is 10,
    // 20, 30, which is 0A141E in hex. The grey levels 1 to 4 do not depend on the palette.
    const Case cases[] = {
        {0, 0, 0xFF0A141E}, {1, 0, 0xFF0A141E}, {2, 0, 0xFF0A141E}, {3, 0, 0xFF28323C},
        {4, 0, 0xFF28323C}, {5, 0, 0xFF28323C}, {6, 0, 0xFF46505A}, {7, 0, 0xFF646E78},
        {-1, 1, 0xFF404040}, {-1, 2, 0xFF808080}, {-1, 3, 0xFFC0C0C0}, {-1, 4, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        LThemeColorRef colour;
        if (c.mKind >= 0)
            SetThemeColor(colour, c.mKind);
        else
            SetGreyColor(colour, c.mGrey);
        EXPECT_EQ(Painted(colour), c.mPainted) << std::hex << "kind " << c.mKind << " grey " << c.mGrey;
    }
    EXPECT_EQ(Painted(LThemeColorRef()), 0xFF000000u) << "a null colour paints opaque black";
    EXPECT_EQ(Rgb(LThemeColor::ToRGBA(LThemeColorRef())), 0xFFFFFFFFu) << "and reads as white";
}

TEST_F(PaletteFixture, ThemeAndTextColoursFollowAPaletteChange)
{
    // Made before either palette is set and never set again, so both results below must come from
    // looking the role up when painting.
    LThemeColorRef highlight;
    SetThemeColor(highlight, 3);
    QGuiApplication::setPalette(MakePalette(0));
    EXPECT_EQ(Painted(highlight), 0xFF28323Cu);
    // Highlight moves from 40, 50, 60 to 140, 150, 160, which is 8C96A0.
    QGuiApplication::setPalette(MakePalette(100));
    EXPECT_EQ(Painted(highlight), 0xFF8C96A0u) << "the same colour object, the new palette";

    // A null text colour reads as the palette's Text role: 100, 110, 120 plus the shift of 100
    // gives C8D2DC, and the unshifted palette gives 646E78.
    LTextColorRef text;
    EXPECT_EQ(Rgb(TextColorToRGBA(text)), 0xFFC8D2DCu);
    QGuiApplication::setPalette(MakePalette(0));
    EXPECT_EQ(Rgb(TextColorToRGBA(text)), 0xFF646E78u);
}

TEST_F(PaletteFixture, TextColourCodesNameThePaletteRoles)
{
    QGuiApplication::setPalette(MakePalette(0));
    struct Case {
        u32 mCode;
        uint32_t mRgb;
    };
    // Codes 3 to 5 are fixed colours; the others follow a role. Code 99 stands for codes outside
    // the list, which fall back to the text colour like 0.
    const Case cases[] = {
        {1, 0xFF828C96}, {7, 0xFF828C96},  // highlighted text
        {2, 0xFFBEC8D2}, {8, 0xFFBEC8D2},  // disabled control text
        {3, 0xFFFFFFFF}, {4, 0xFF000000}, {5, 0xFF808080},
        {6, 0xFFA0AAB4},                   // control text
        {0, 0xFF646E78}, {99, 0xFF646E78}, // the text colour
    };
    for (const Case& c : cases) {
        LTextColorRef colour;
        MakeTextColor(colour, c.mCode);
        EXPECT_EQ(Rgb(TextColorToRGBA(colour)), c.mRgb) << "code " << c.mCode;
    }
    // The alpha comes first in this constructor, then red, green and blue: 12, 34, 56 is 0C2238.
    LTextColorRef rgb(new LTextColor(255, 12, 34, 56));
    EXPECT_EQ(Rgb(TextColorToRGBA(rgb)), 0xFF0C2238u);

    // Two null colours are equal, and a null one differs from a colour with a code. The second
    // MakeTextColor call then gives b the same code as a.
    LTextColorRef a, b;
    EXPECT_TRUE(LTextColor::Equals(a, b));
    MakeTextColor(a, 1);
    EXPECT_FALSE(LTextColor::Equals(a, b));
    MakeTextColor(b, 1);
    EXPECT_TRUE(LTextColor::Equals(a, b)) << "compared by content";
}

} // namespace

// Fonts and text boxes with the desktop's fonts on Qt's offscreen platform: line counts and
// widths for a table of texts, modes and widths; setters that report changes; font choices
// reaching the boxes after a cache flush; named and null fonts; and where the modes and
// alignments put the drawn text.

#include "framework/LBitmapGC.h"
#include "framework/LFont.h"
#include "framework/LPainters.h"
#include "framework/LTextBox.h"
#include "tests/framework/DrawTestBitmaps.h"
#include "tests/support/DrawingProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The fixed-pitch font gives every character one advance, so widths follow from counts.
class TextBoxFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetStdFont(mFixed, kStdFontFixed);
        LTextBox probe;
        probe.SetFont(mFixed);
        probe.SetText(LStr(std::string(100, 'M').c_str()));
        mAdvance = probe.TextWidth() / 100.0;
        ASSERT_GT(mAdvance, 2.0);
        mLineHeight = probe.LineHeight();
        ASSERT_GT(mLineHeight, 4);
    }

    // The width of n characters, rounded up, and a box width that holds n but not n + 1.
    i32 Chars(int n) const { return i32(std::ceil(n * mAdvance - 0.01)); }
    i32 Fits(int n) const { return i32(std::floor((n + 0.5) * mAdvance)); }

    LFont mFixed;
    double mAdvance = 0;
    i32 mLineHeight = 0;
};

TEST_F(TextBoxFixture, LineCountsAndWidthsForATableOfTexts)
{
    struct Case {
        const char* mText;
        u32 mMode;
        int mBoxChars; // box width in characters; 0: wide
        u32 mBlockLines;
        u32 mLines;    // laid out at the box width
        int mWidthChars;
    };
    const Case cases[] = {
        {"", 0, 0, 1, 1, 0},
        {"abc", 0, 0, 1, 1, 3},
        {"ab\rcdef", 1, 0, 2, 2, 4},         // CR ends a line
        {"ab\r\ncdef", 1, 0, 2, 2, 4},       // CR LF is one line end
        {"ab\r\n\rcd", 1, 0, 3, 3, 2},       // one CR LF and one lone CR: three lines
        {"ab\n", 1, 0, 2, 2, 2},             // a trailing line end opens an empty line
        {"aaa bbb ccc", 2, 8, 1, 2, 11},     // wrapped at the word
        {"aaa bbb ccc", 1, 8, 1, 1, 11},     // mode 1 does not wrap
        {"aaa bbb ccc", 2, 0, 1, 1, 11},
        {"abcdefghij", 2, 4, 1, 3, 10},      // a word longer than the box wraps anywhere
        {"ab\ncdefghij", 2, 4, 2, 3, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.mText << "\" mode " << c.mMode << " box "
                                          << c.mBoxChars);
        LTextBox box;
        box.SetFont(mFixed);
        box.SetLineMode(c.mMode);
        box.SetText(LStr(c.mText));
        EXPECT_EQ(box.TextBlockHeight(), i32(c.mBlockLines) * mLineHeight);
        const i32 width = c.mBoxChars ? Fits(c.mBoxChars) : 100000;
        const i32 height = box.HeightForWidth(width);
        EXPECT_EQ(std::lround(double(height) / mLineHeight), long(c.mLines)) << height;
        EXPECT_EQ(box.TextWidth(), Chars(c.mWidthChars));
        EXPECT_EQ(CountTextLines(LStr(c.mText)), c.mBlockLines);
    }
}

TEST_F(TextBoxFixture, MetricsAreWholePixelsOfTheFont)
{
    LTextBox box;
    box.SetFont(mFixed);
    const PlatformFont& font = *mFixed.NativeFont();
    EXPECT_EQ(box.LineHeight(), i32(std::ceil(font.LineSpacing())));
    EXPECT_EQ(box.Ascent(), i32(std::ceil(font.Ascent())));
    EXPECT_EQ(box.Descent(), i32(std::floor(font.Descent())));
    EXPECT_EQ(box.LineBottom(), i32(std::ceil(font.Ascent() + font.Descent())));
}

TEST_F(TextBoxFixture, SettingTheSameValueReportsNoChangeAndKeepsTheMeasures)
{
    LTextBox box;
    EXPECT_TRUE(box.SetText(LStr("Hello")));
    EXPECT_TRUE(box.SetFont(mFixed));
    const i32 width = box.TextWidth();
    EXPECT_FALSE(box.SetText(LStr("Hello")));
    EXPECT_FALSE(box.SetFont(mFixed));
    EXPECT_FALSE(box.SetAlignment(0));
    EXPECT_FALSE(box.SetLineMode(0));
    EXPECT_FALSE(box.SetColor(LTextColorRef()));
    box.SetRect({0, 0, 10, 10});
    EXPECT_EQ(box.TextWidth(), width);
    EXPECT_TRUE(box.SetText(LStr("Hello, world")));
    EXPECT_GT(box.TextWidth(), width);
    LTextColorRef colour;
    MakeTextColor(colour, 4);
    EXPECT_TRUE(box.SetColor(colour));
    EXPECT_TRUE(box.SetAlignment(2));
    EXPECT_TRUE(box.SetLineMode(2));
}

// The user's choice for a standard font reaches the boxes at the next realising, which the
// flush brings.
TEST_F(TextBoxFixture, FontChoicesReachTheBoxesAfterAFlush)
{
    struct Choices : LFontChoices {
        bool FontFor(u32 id, LStr& family, f32& size) const override
        {
            if (id != kStdFontGeneral)
                return false;
            family = LStr("DejaVu Serif");
            size = 30;
            return true;
        }
    } choices;
    LTextBox box;
    box.SetText(LStr("Sizes differ"));
    const i32 before = box.TextWidth();
    SetFontChoices(&choices);
    EXPECT_EQ(box.TextWidth(), before) << "realised fonts stay until the flush";
    FlushFontCache();
    const i32 chosen = box.TextWidth();
    EXPECT_GT(chosen, before);
    EXPECT_EQ(box.Font().FamilyName().CStr(), std::string("DejaVu Serif"));
    EXPECT_NEAR(box.Font().PointSize(), 30.0, 0.01);
    SetFontChoices(nullptr);
    FlushFontCache();
    EXPECT_EQ(box.TextWidth(), before);
}

TEST_F(TextBoxFixture, NamedScaledAndNullFonts)
{
    const LFont none;
    EXPECT_EQ(none.PointSize(), 12.0);
    EXPECT_TRUE(none.FamilyName().IsEmpty());
    EXPECT_EQ(none.NativeFont(), nullptr);

    LFont application;
    GetStdFont(application, kStdFontApplication);
    LFontData::Key missing;
    missing.mId = kNamedFont;
    missing.mName = LStr("No Such Family On Any Desktop");
    const LFont fallback(InternFontData(missing));
    EXPECT_EQ(std::string(fallback.FamilyName().CStr()), application.FamilyName().CStr());
    EXPECT_EQ(fallback.PointSize(), application.PointSize());

    LFontData::Key serif;
    serif.mId = kNamedFont;
    serif.mName = LStr("DejaVu Serif");
    serif.mSize = 14;
    const LFont named(InternFontData(serif));
    EXPECT_EQ(std::string(named.FamilyName().CStr()), "DejaVu Serif");
    EXPECT_NEAR(named.PointSize(), 14.0, 0.01);
    EXPECT_EQ(InternFontData(serif), named.Data()) << "interned";

    LFont scaled = mFixed;
    scaled.SetScale(150);
    EXPECT_NEAR(scaled.PointSize(), mFixed.PointSize() * 1.5, 0.01);
    EXPECT_FALSE(LFont::Equals(scaled, mFixed));
    LFontData* before = scaled.Data();
    scaled.SetScale(150);
    EXPECT_EQ(scaled.Data(), before);
    LFont again = mFixed;
    again.SetScale(150);
    EXPECT_EQ(again.Data(), before) << "the same descriptor for the same scale";
}

// Where ink lands: within the box's span for every mode and alignment, on the first line for
// the one-line modes, and pushed to the right edge by right alignment. Each box has a cell of
// its own, 160 x 80, with the box 10 in and 20 down.
TEST_F(TextBoxFixture, TextIsDrawnWhereTheModesAndAlignmentsPutIt)
{
    struct Case {
        const char* mName;
        const char* mText;
        u32 mMode;
        u32 mAlignment;
        i32 mWidth;
        i32 mHeight;
    };
    const Case cases[] = {
        {"left", "Left", 0, 0, 140, 20},
        {"right", "Right", 0, 2, 140, 20},
        {"centre", "Centre", 0, 1, 140, 20},
        {"clipped", "A line longer than its box", 0, 0, 40, 20},
        {"wrapped", "Words wrap in mode two", 2, 0, 70, 50},
        {"lines", "One\rTwo\r\nThree", 1, 0, 100, 50},
        {"top", "Baseline at top", 3, 0, 140, 20},
        {"lines-right", "One\nTwo\nThree", 1, 2, 100, 50},
    };
    auto cell = [](size_t i) { return CLPoint{i32(i % 2) * 160, i32(i / 2) * 80}; };
    auto rectOf = [&](size_t i) {
        const CLPoint c = cell(i);
        return CLRect{c.mX + 10, c.mY + 20, c.mX + 10 + cases[i].mWidth, c.mY + 20 + cases[i].mHeight};
    };
    LOffscreenRef offscreen = WhiteBitmap(320, 320);
    {
        LBitmapGC gc(offscreen);
        for (size_t i = 0; i < std::size(cases); ++i) {
            LBorderPainter frame; // where the box is, for the person looking
            SetGreyColor(frame.mColor, 3);
            frame.mRect = rectOf(i);
            frame.mRect.Inset(-1, -1);
            frame.Paint(gc);
            LTextBox box;
            LTextColorRef black;
            MakeTextColor(black, 4);
            box.SetColor(black);
            box.SetText(LStr(cases[i].mText));
            box.SetLineMode(cases[i].mMode);
            box.SetAlignment(cases[i].mAlignment);
            box.SetRect(rectOf(i));
            box.Draw(gc);
        }
    }
    const PlatformImage image = offscreen->GetImage();
    SaveArtifact(image, "text-boxes");
    LTextBox measure;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.mName);
        const CLRect r = rectOf(i);
        const CLPoint origin = cell(i);
        CLRect drawn; // the bounding box of the dark pixels in the cell
        CountPixels(image, [&](int x, int y, uint32_t p) {
            if (CLRect{origin.mX, origin.mY, origin.mX + 160, origin.mY + 80}.Contains({x, y}) &&
                (p & 0xFF) < 100)
                drawn.Union({x, y, x + 1, y + 1});
            return false;
        });
        ASSERT_FALSE(drawn.IsEmpty());
        EXPECT_GE(drawn.mLeft, r.mLeft);
        EXPECT_LE(drawn.mRight, r.mRight);
        measure.SetText(LStr(c.mText));
        if (c.mMode == 0) {
            EXPECT_GE(drawn.mTop, r.mTop);
            EXPECT_LE(drawn.mBottom, r.mTop + measure.LineBottom() + 1);
        }
        if (c.mMode == 3) {
            EXPECT_LT(drawn.mTop, r.mTop) << "above the baseline at the top";
        }
        if (c.mAlignment == 2) {
            EXPECT_GE(drawn.mRight, r.mRight - 3);
        }
        if (c.mAlignment == 1) {
            EXPECT_NEAR((drawn.mLeft + drawn.mRight) / 2, (r.mLeft + r.mRight) / 2, 3);
        }
        if (c.mAlignment == 0) {
            EXPECT_LE(drawn.mLeft, r.mLeft + 3);
        }
        if (c.mMode == 1 || c.mMode == 2) {
            EXPECT_GE(drawn.mTop, r.mTop);
            EXPECT_LE(drawn.mBottom, r.mBottom);
            EXPECT_GT(drawn.Height(), 2 * measure.LineHeight()) << "more than two lines";
        }
    }
}

} // namespace

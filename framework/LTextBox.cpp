/*
 * Measures and draws one text through a platform layout that is rebuilt only when something it
 * depends on has changed. The setters clear mPrepared through Store; Prepare also compares the
 * font data, its generation and the resolved colour, then refills the layout and the font metrics.
 * Measuring and drawing call Prepare first, because the metrics and mPreparedColor are current
 * only after it. Metrics are kept as fractions and rounded when they are handed out.
 */
#include "framework/LTextBox.h"

#include "framework/LPort.h"
#include "framework/PortHelpers.h"

#include <cmath>

namespace {

// Clamped at the i32 limits, because converting a larger floating-point value to i32 is undefined.
i32 Ceil(f64 v)
{
    const f64 c = std::ceil(v);
    return c >= 2147483647.0 ? INT32_MAX : c <= -2147483648.0 ? INT32_MIN : i32(c);
}

i32 Floor(f64 v)
{
    const f64 f = std::floor(v);
    return f >= 2147483647.0 ? INT32_MAX : f <= -2147483648.0 ? INT32_MIN : i32(f);
}

PlatformTextAlign AlignOf(u32 alignment)
{
    return alignment == 1   ? PlatformTextAlign::kCenter
           : alignment == 2 ? PlatformTextAlign::kRight
                            : PlatformTextAlign::kLeft;
}

}  // namespace

u32 CountTextLines(const LStr& text)
{
    u32 lines = 1;
    const char* s = text.CStr();
    for (u32 i = 0; i < text.Length(); ++i) {
        // A CR directly before an LF is passed over and the LF counts for both: "a\r\nb" gives 2
        // lines, "a\r\rb" gives 3.
        if (s[i] == '\n' || (s[i] == '\r' && (i + 1 == text.Length() || s[i + 1] != '\n')))
            ++lines;
    }
    return lines;
}

LTextBox::LTextBox()
{
    GetStdFont(mFont, kStdFontGeneral);
}

template <class T, class Same>
bool LTextBox::Store(T& field, const T& value, Same same)
{
    if (same(field, value))
        return false;
    field = value;
    mPrepared = 0;
    return true;
}

bool LTextBox::SetText(const LStr& text)
{
    return Store(mText, text, LStr::Equals);
}

bool LTextBox::SetFont(const LFont& font)
{
    return Store(mFont, font, LFont::Equals);
}

bool LTextBox::SetColor(const LTextColorRef& colour)
{
    return Store(mColor, colour, LTextColor::Equals);
}

bool LTextBox::SetAlignment(u32 alignment)
{
    return Store(mAlignment, alignment, [](u32 a, u32 b) { return a == b; });
}

bool LTextBox::SetLineMode(u32 mode)
{
    return Store(mLineMode, mode, [](u32 a, u32 b) { return a == b; });
}

void LTextBox::Prepare()
{
    LFontData* data = mFont.Data();
    // Without a font the box measures and draws in the application's font.
    static const PlatformFont* noFont =
        new PlatformFont(PlatformFont::Standard(PlatformStdFont::kApplication));
    const PlatformFont& font = data ? data->Font() : *noFont;
    const PlatformRGBA colour = TextColorToRGBA(mColor);
    // The font realised again, or the palette's colour changed, also make it prepare again.
    if (data != mPreparedFont || (data && data->Generation() != mPreparedGeneration) ||
        !(colour == mPreparedColor))
        mPrepared = 0;
    if (mPrepared)
        return;
    mLayout.SetText(mText.CStr(), mText.Length());
    mLayout.SetFont(font);
    mLayout.SetAlignment(AlignOf(mAlignment));
    mLayout.SetWordWrap(mLineMode == 2);
    mPreparedFont = data;
    mPreparedGeneration = data ? data->Generation() : 0;
    mPreparedColor = colour;
    mLineHeight = font.LineSpacing();
    mAscent = font.Ascent();
    mLineBottom = font.Ascent() + font.Descent();
    mDescent = mLineBottom - mAscent;
    // The old width belongs to the old text or font; TextWidth measures again when next asked.
    mWidth = INT32_MIN;
    mPrepared = 1;
}

i32 LTextBox::TextWidth()
{
    Prepare();
    if (mWidth == INT32_MIN)
        mWidth = Ceil(mLayout.NaturalWidth());
    return mWidth;
}

i32 LTextBox::HeightForWidth(i32 width)
{
    Prepare();
    // Rounded once, after multiplying: 3 lines of 14.4 give 43.2 and so 44. TextBlockHeight rounds
    // the line height first and gives 3 x 15 = 45 for the same lines.
    return Ceil(mLayout.LineCount(width) * mLineHeight);
}

i32 LTextBox::LineHeight()
{
    Prepare();
    return Ceil(mLineHeight);
}

i32 LTextBox::LineBottom()
{
    Prepare();
    return Ceil(mLineBottom);
}

i32 LTextBox::Descent()
{
    Prepare();
    return Floor(mDescent);
}

i32 LTextBox::Ascent()
{
    Prepare();
    return Ceil(mAscent);
}

i32 LTextBox::TextBlockHeight()
{
    // Multiplied as u32, where a product that is too large wraps instead of being a signed
    // overflow.
    return i32(u32(CountTextLines(mText)) * u32(LineHeight()));
}

void LTextBox::Draw(LPort& port)
{
    if (mText.IsEmpty())
        return;
    Prepare();
    LPortState state(port);
    PlatformPainter* painter = port.Context();
    if (!painter)
        return;
    const f64 width = f64(mRect.mRight) - mRect.mLeft;
    if (mLineMode == 0 || mLineMode == 3) {
        // The ascent is rounded up before it is added: top 10 and ascent 11.3 put the baseline at
        // 22 in mode 0; in mode 3 it is 10.
        const f64 baseline = mLineMode == 0 ? f64(mRect.mTop) + Ceil(mAscent) : mRect.mTop;
        mLayout.DrawLine(*painter, mRect.mLeft, baseline, width, mPreparedColor);
    } else {
        mLayout.DrawInRect(*painter, ToPlatformRect(mRect), mPreparedColor);
    }
}

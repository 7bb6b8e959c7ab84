#pragma once

// One text measured and drawn in a font, a text colour, an alignment (0 left, 1 centre,
// 2 right) and a line mode:
//
//   0  one line, drawn with its baseline at top + ascent, clipped at the rectangle's ends
//   1  the lines from the rectangle's top, not wrapped, clipped to the rectangle
//   2  the lines from the rectangle's top, wrapped at words (a longer word anywhere), clipped
//   3  one line, drawn with its baseline at the rectangle's top
//
// Lines end at LF, CR and CR LF; an empty text has one line. Widths and heights are whole
// pixels: widths, heights and ascents rounded up, the descent down. The line height is the
// font's line spacing. The box prepares itself (takes the current font and colour) before each
// measure or drawing, so a font or palette change shows without touching the box. Main thread
// only.

#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "framework/CLRect.h"
#include "framework/LFont.h"
#include "framework/LTextColor.h"
#include "platform/PlatformGeometry.h"
#include "platform/PlatformTextLayout.h"

class LPort;

class LTextBox {
public:
    LTextBox(); // standard font 0, left, mode 0, empty text
    LTextBox(const LTextBox&) = delete;
    LTextBox& operator=(const LTextBox&) = delete;

    // Each stores the value only when it differs, and then says so and marks the box to be
    // prepared again.
    bool SetText(const LStr& text);
    bool SetFont(const LFont& font);
    bool SetColor(const LTextColorRef& colour);
    bool SetAlignment(u32 alignment);
    bool SetLineMode(u32 mode);
    // Stored; nothing else changes.
    void SetRect(const CLRect& rect) { mRect = rect; }

    const LStr& Text() const { return mText; }
    const LFont& Font() const { return mFont; }
    const CLRect& Rect() const { return mRect; }
    u32 Alignment() const { return mAlignment; }
    u32 LineMode() const { return mLineMode; }

    // The width of the widest line, unwrapped; kept until the box is prepared again.
    i32 TextWidth();
    // The height of the text laid out at width (wrapped in mode 2).
    i32 HeightForWidth(i32 width);
    i32 LineHeight();
    i32 LineBottom();
    i32 Descent();
    i32 Ascent();
    // Lines x line height.
    i32 TextBlockHeight();

    // Nothing for an empty text or a port that cannot draw.
    void Draw(LPort& port);

private:
    void Prepare();
    // field = value unless same(field, value); then the box prepares again. Whether it changed.
    template <class T, class Same>
    bool Store(T& field, const T& value, Same same);

    LStr mText;
    LTextColorRef mColor;
    CLRect mRect;
    LFont mFont;
    u32 mAlignment = 0;
    u32 mLineMode = 0;
    u8 mPrepared = 0;
    i32 mWidth = INT32_MIN; // INT32_MIN: not measured
    f64 mLineHeight = 0;
    f64 mLineBottom = 0;
    f64 mDescent = 0;
    f64 mAscent = 0;

    // What the layout was prepared with.
    const LFontData* mPreparedFont = nullptr; // not owned; compared only
    u32 mPreparedGeneration = 0;
    PlatformRGBA mPreparedColor;
    PlatformTextLayout mLayout;
};

// The number of lines of a text: LF, CR and CR LF each end one; an empty text has one.
u32 CountTextLines(const LStr& text);

/*
 * Shows text through one LTextBox that holds text, font, alignment and rectangle. The setters
 * invalidate only when something changed, and the size queries are passed to the box, which does
 * the measuring.
 */
#include "controls/LTextPane.h"

#include "framework/LPort.h"

namespace {

constexpr i32 kCodeEm = -13;
constexpr i32 kCodeAscent = -12;
constexpr i32 kCodeNone = -11;
constexpr i32 kCodeBaseline = -10;
constexpr i32 kCodeLine = -1;

}  // namespace

LTextPane::LTextPane(LPane* parent, u32 lineMode) : LPane(parent, parent)
{
    mFlags |= kInactive;
    mTextBox.SetLineMode(lineMode);
}

void LTextPane::InvalidateRect()
{
    // A pane out of sight has nothing on screen to repaint.
    if (HasFlags(kShown | kWindowShown)) {
        const LRegionRef area = LRegion::FromRect(mRect);
        InvalidateInContainer(area, area);
    }
}

void LTextPane::SetText(const LStr& text)
{
    if (mTextBox.SetText(text))
        InvalidateRect();
}

void LTextPane::SetFont(const LFont& font)
{
    if (mTextBox.SetFont(font))
        InvalidateRect();
}

void LTextPane::SetAlignment(u32 alignment)
{
    if (mTextBox.SetAlignment(alignment))
        InvalidateRect();
}

void LTextPane::SetColor(const LTextColorRef& colour)
{
    // The box's own setter is not asked for a change here, so the comparison is made against the
    // pane's copy.
    if (LTextColor::Equals(mTextColor, colour))
        return;
    mTextColor = colour;
    mTextBox.SetColor(colour);
    InvalidateRect();
}

void LTextPane::OnStateChange(u32 op)
{
    if (op == kOpLayOutAgain) {
        // Through two different fonts and back: one of them differs from the font held, so the
        // box drops what it measured.
        const LFont held = mTextBox.Font();
        LFont standard;
        GetStdFont(standard, kStdFontGeneral);
        mTextBox.SetFont(standard);
        GetStdFont(standard, kStdFontApplication);
        mTextBox.SetFont(standard);
        mTextBox.SetFont(held);
    }
    LPane::OnStateChange(op);
}

void LTextPane::OnRectChanged(const CLRect& old)
{
    // The box gets the new rectangle before LPane reacts to the change.
    mTextBox.SetRect(mRect);
    LPane::OnRectChanged(old);
}

i32 LTextPane::PrefWidth(LPort&, i32 code)
{
    if (code == kCodeEm) {
        // Measured in a separate box, so the pane's own text and its measurements stay untouched.
        LTextBox em;
        em.SetFont(mTextBox.Font());
        em.SetText(LStr("M"));
        return em.TextWidth();
    }
    if (code == kCodeNone)
        return 0;
    return mTextBox.TextWidth();
}

i32 LTextPane::PrefHeight(LPort&, i32 code)
{
    switch (code) {
    case kCodeAscent:
    case kCodeBaseline:
        return mTextBox.Ascent();
    case kCodeNone:
        return 0;
    case kCodeLine:
        return mTextBox.LineHeight();
    default:
        break;
    }
    const u32 mode = mTextBox.LineMode();
    // Code 200 in mode 2 answers the height wrapped to width 200; in mode 1 it falls through to
    // the text block height.
    if (code >= 1 && mode == 2)
        return mTextBox.HeightForWidth(code);
    return mode == 1 || mode == 2 ? mTextBox.TextBlockHeight() : mTextBox.LineHeight();
}

void LTextPane::Draw(LPort& port)
{
    LPortClipSaver clip(port.IntersectClip(LRegion::FromRect(mRect)));
    // TextBox() hands out the box, so a colour set there directly is replaced here by the pane's.
    mTextBox.SetColor(mTextColor);
    mTextBox.Draw(port);
}

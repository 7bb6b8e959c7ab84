/*
 * Sets up the label box and the port box with one fixed font and switches both between the two
 * text colours made in the constructor.
 */
#include "editor/CPartBoxTexts.h"

#include "framework/LFont.h"

namespace {

// Text colour codes (framework/LTextColor.h).
constexpr u32 kTextHighlighted = 1;
constexpr u32 kTextBlack = 4;

}  // namespace

CPartBoxTexts::CPartBoxTexts()
{
    LFont fixed;
    GetStdFont(fixed, kStdFontFixed);
    mLabelBox.SetFont(fixed);
    mPortBox.SetFont(fixed);
    MakeTextColor(mPlainText, kTextBlack);
    MakeTextColor(mSelectedText, kTextHighlighted);
}

i32 CPartBoxTexts::CharWidth()
{
    // Overwrites the port box's text, so set that text after measuring.
    mPortBox.SetText(LStr("M"));
    return mPortBox.TextWidth();
}

void CPartBoxTexts::UseColorsFor(bool selected)
{
    const LTextColorRef& colour = selected ? mSelectedText : mPlainText;
    mLabelBox.SetColor(colour);
    mPortBox.SetColor(colour);
}

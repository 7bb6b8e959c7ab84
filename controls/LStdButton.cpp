/*
 * Puts a native push button into the pane: Adopt creates it before the base constructor runs, and
 * the size queries answer from its natural size.
 */
#include "controls/LStdButton.h"

#include <algorithm>

namespace {

constexpr i32 kMinButtonWidth = 58;
constexpr i32 kButtonSpacing = 8;

}  // namespace

LStdButton::LStdButton(LPane* parent, const LCtlSpec& spec)
    : LStdCtl(parent, Adopt(spec, PlatformControlKind::kPushButton))
{
}

void LStdButton::SetHighlight(bool highlighted)
{
    if (IsControl())
        mView->SetHighlighted(highlighted);
}

void LStdButton::SetDefault(bool isDefault)
{
    // Kept even without a native control, so IsDefault still answers the last value set.
    mIsDefault = isDefault ? 1 : 0;
    if (IsControl())
        mView->SetDefaultLook(isDefault);
}

i32 LStdButton::PrefWidth(LPort&, i32 query)
{
    switch (query) {
    case -13: return TextWidth("x");
    case -11: return kButtonSpacing;
    // Only query 0 applies the minimum: a natural width of 40 becomes 58.
    case 0: return std::max(NaturalRect().Width(), kMinButtonWidth);
    default: return NaturalRect().Width();
    }
}

i32 LStdButton::PrefHeight(LPort& port, i32 query)
{
    i32 baseline = 0;
    if (BaselineQuery(port, query, baseline))
        return baseline;
    return NaturalRect().Height();
}

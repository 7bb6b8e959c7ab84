/*
 * Resolves a text colour code to a platform colour at the moment of the call, so codes that follow
 * the palette show its current state. Nothing is cached here; callers that keep the result must
 * ask again.
 */
#include "framework/LTextColor.h"

#include "platform/PlatformPalette.h"

#include <new>

bool LTextColor::Equals(const LTextColorRef& a, const LTextColorRef& b)
{
    // Two null holders are equal; a null and a colour object are not, even if both paint the same.
    if (!a || !b)
        return !a && !b;
    return a->mCode == b->mCode && a->mRed == b->mRed && a->mGreen == b->mGreen &&
           a->mBlue == b->mBlue;
}

void MakeTextColor(LTextColorRef& colour, u32 code)
{
    colour.Assign(new (std::nothrow) LTextColor(code, 0, 0, 0));
}

PlatformRGBA TextColorToRGBA(const LTextColorRef& colour)
{
    // Null is treated as code 0 and reaches the default, so case 255 can read the colour's bytes
    // without a null check.
    switch (colour ? colour->mCode : 0) {
    case 1:
    case 7:
        return PlatformGetPaletteColor(PlatformPaletteColor::kHighlightedText);
    case 2:
    case 8:
        return PlatformGetPaletteColor(PlatformPaletteColor::kDisabledButtonText);
    case 3:
        return {1, 1, 1, 1};
    case 4:
        return {0, 0, 0, 1};
    case 5:
        return {0.5f, 0.5f, 0.5f, 1};
    case 6:
        return PlatformGetPaletteColor(PlatformPaletteColor::kButtonText);
    case 255:
        return {colour->mRed / 255.0f, colour->mGreen / 255.0f, colour->mBlue / 255.0f, 1};
    default:
        return PlatformGetPaletteColor(PlatformPaletteColor::kText);
    }
}

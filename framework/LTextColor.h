#pragma once

// Text colours: a counted value that names a desktop text colour by code or holds RGB bytes.
// Not pooled; compared by content (LTextColor::Equals). Codes and the palette colours they
// follow: 1 and 7 highlighted text; 2 and 8 disabled control text; 3 white; 4 black; 5 grey
// (half intensity); 6 control text; 255 the RGB bytes; any other code, and a null holder, the
// text colour.

#include "foundation/LRef.h"
#include "foundation/LTypes.h"
#include "platform/PlatformGeometry.h"

class LTextColor;
using LTextColorRef = LRefOf<LTextColor>;

class LTextColor final : public LRefCounted {
public:
    LTextColor(u32 code, u8 red, u8 green, u8 blue)
        : mCode(code), mRed(red), mGreen(green), mBlue(blue)
    {
    }

    u32 Code() const { return mCode; }

    // Both null, or equal code and RGB.
    static bool Equals(const LTextColorRef& a, const LTextColorRef& b);

private:
    friend PlatformRGBA TextColorToRGBA(const LTextColorRef& colour);
    u32 mCode;
    u8 mRed;
    u8 mGreen;
    u8 mBlue;
};

// A new text colour of the code with RGB 0, 0, 0.
void MakeTextColor(LTextColorRef& colour, u32 code);
// The colour the code names, as the platform paints it now.
PlatformRGBA TextColorToRGBA(const LTextColorRef& colour);

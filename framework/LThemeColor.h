#pragma once

// Painting colours: pooled, counted colour values that are either a fixed RGB colour with
// alpha (grey levels are RGB colours too) or a theme kind that follows the desktop's palette.
// Equal colours are one object, so colour holders compare by identity (SameColor). Colours
// become platform colours only when a painting applies them, so a theme colour shows a palette
// change at the next painting.
//
// Grey levels: 1 -> 64, 2 -> 128, 3 -> 192, 4 -> 255 (equal red, green and blue). Theme kinds
// and the palette colours they follow: 0, 1, 2 window; 3 highlight (selected text background);
// 4, 5 keyboard-focus indicator; 6 base (text background); 7 text.
//
// Grey and theme colours live until the program ends; an RGB colour lives while it is held and
// then leaves the pool. Counts are atomic; the pool is used on the main thread only.

#include "foundation/LRef.h"
#include "foundation/LTypes.h"
#include "foundation/SSList.h"
#include "platform/PlatformGeometry.h"

class LPort;
class LThemeColor;
using LThemeColorRef = LRefOf<LThemeColor>;

class LThemeColor final : public LRefCounted, public SSLink {
public:
    // What identifies a pooled colour: the theme kind; for RGB colours (kind -1) also the
    // grey level, the bytes and the alpha.
    struct Key {
        u8 mRed = 0;
        u8 mGreen = 0;
        u8 mBlue = 0;
        u32 mGreyLevel = 0;
        i32 mThemeKind = -1;
        f32 mAlpha = 1.0f;
    };

    ~LThemeColor() override; // leaves the pool

    const Key& Identity() const { return mKey; }

    // The pooled colour equal to key (the first in pool order); null when there is none.
    static LThemeColor* FindPooled(const Key& key);
    // Puts a new colour made from key first in the pool; null when out of memory. A colour
    // made to last holds itself, so it lives until the program ends.
    static LThemeColor* AddPooled(const Key& key, bool lasting);

    // The colour as the platform paints it: white for null, the palette colour of a theme
    // kind 0 to 7, else the bytes / 255 with the alpha.
    static PlatformRGBA ToRGBA(const LThemeColorRef& colour);

private:
    explicit LThemeColor(const Key& key) : mKey(key) {}

    Key mKey;
    LRef mKeepAlive; // holds the colour itself for grey and theme colours
};

// The pooled grey of level 1 to 4; another level gives black with that grey level.
void SetGreyColor(LThemeColorRef& colour, u32 level);
// The pooled theme colour of kind 0 to 7.
void SetThemeColor(LThemeColorRef& colour, i32 kind);
// The pooled RGB colour with alpha 1.0 and the grey level the creator gives.
void SetRGBColor(LThemeColorRef& colour, u8 red, u8 green, u8 blue, u32 greyLevel);
void SetRGBAColor(LThemeColorRef& colour, u8 red, u8 green, u8 blue, u32 greyLevel, f32 alpha);
// The two holders name the same colour.
bool SameColor(const LThemeColorRef& a, const LThemeColorRef& b);

// Makes colour the fill and stroke colour of the port's context: opaque black for null, the
// palette's current colour for a theme kind, else the colour's own. Nothing for a port that
// cannot draw.
void ApplyColor(const LThemeColorRef& colour, LPort& port);

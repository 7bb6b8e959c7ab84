/*
 * Shares painting colours through one pool, so that equal keys lead to the same object. The Set
 * functions build a key and pass it to Get, which searches the pool and adds a colour only when
 * none matches. ToRGBA turns a key into a platform colour when asked, and ApplyColor does so for
 * each painting. The destructor takes a colour out of the pool, which therefore lists colours
 * without keeping them alive.
 */
#include "framework/LThemeColor.h"

#include "framework/LPort.h"
#include "platform/PlatformPainter.h"
#include "platform/PlatformPalette.h"

#include <new>

namespace {

// Made on first use and never destroyed, so the colours that live for the whole program stay
// reachable.
SSListOf<LThemeColor>& Pool()
{
    static SSListOf<LThemeColor>* pool = new SSListOf<LThemeColor>;
    return *pool;
}

bool SameIdentity(const LThemeColor::Key& a, const LThemeColor::Key& b)
{
    if (a.mThemeKind != b.mThemeKind)
        return false;
    // For a theme kind the other fields do not count. For RGB the grey level does: bytes 64, 64,
    // 64 with level 1 and the same bytes with level 0 are two colours.
    if (a.mThemeKind != -1)
        return true;
    return a.mGreyLevel == b.mGreyLevel && a.mRed == b.mRed && a.mGreen == b.mGreen &&
           a.mBlue == b.mBlue && a.mAlpha == b.mAlpha;
}

PlatformPaletteColor PaletteColorOf(i32 kind)
{
    switch (kind) {
    case 3:
        return PlatformPaletteColor::kHighlight;
    case 4:
    case 5:
        return PlatformPaletteColor::kFocusIndicator;
    case 6:
        return PlatformPaletteColor::kBase;
    case 7:
        return PlatformPaletteColor::kText;
    default:
        return PlatformPaletteColor::kWindow;
    }
}

void Get(LThemeColorRef& colour, const LThemeColor::Key& key, bool lasting)
{
    LThemeColor* found = LThemeColor::FindPooled(key);
    // AddPooled gives null when memory runs out, and the holder is then null.
    colour.Assign(found ? found : LThemeColor::AddPooled(key, lasting));
}

}  // namespace

LThemeColor::~LThemeColor()
{
    // Must happen before the memory goes, or the next FindPooled would walk through a dead entry.
    Pool().Remove(this);
}

LThemeColor* LThemeColor::FindPooled(const Key& key)
{
    for (LThemeColor* c = Pool().Front(); c; c = SSListOf<LThemeColor>::Next(c)) {
        if (SameIdentity(c->mKey, key))
            return c;
    }
    return nullptr;
}

LThemeColor* LThemeColor::AddPooled(const Key& key, bool lasting)
{
    LThemeColor* colour = new (std::nothrow) LThemeColor(key);
    if (!colour)
        return nullptr;
    Pool().PushFront(colour);
    // The colour's reference to itself keeps its count above zero after the last outside holder
    // lets go.
    if (lasting)
        colour->mKeepAlive.Init(colour);
    return colour;
}

PlatformRGBA LThemeColor::ToRGBA(const LThemeColorRef& colour)
{
    if (!colour)
        return {1, 1, 1, 1};
    const Key& k = colour->mKey;
    // A kind outside 0 to 7 falls through to the bytes; SetThemeColor leaves those at 0 with alpha
    // 1, which gives opaque black.
    if (k.mThemeKind >= 0 && k.mThemeKind <= 7)
        return PlatformGetPaletteColor(PaletteColorOf(k.mThemeKind));
    return {k.mRed / 255.0f, k.mGreen / 255.0f, k.mBlue / 255.0f, k.mAlpha};
}

void SetGreyColor(LThemeColorRef& colour, u32 level)
{
    static const u8 kLevels[] = {64, 128, 192, 255};
    // Level 2 reads kLevels[1], 128. The level itself also goes into the key, so levels 0 and 5
    // are both black but are separate pool entries.
    const u8 v = level >= 1 && level <= 4 ? kLevels[level - 1] : 0;
    LThemeColor::Key key;
    key.mRed = key.mGreen = key.mBlue = v;
    key.mGreyLevel = level;
    Get(colour, key, true);
}

void SetThemeColor(LThemeColorRef& colour, i32 kind)
{
    LThemeColor::Key key;
    key.mThemeKind = kind;
    Get(colour, key, true);
}

void SetRGBColor(LThemeColorRef& colour, u8 red, u8 green, u8 blue, u32 greyLevel)
{
    SetRGBAColor(colour, red, green, blue, greyLevel, 1.0f);
}

void SetRGBAColor(LThemeColorRef& colour, u8 red, u8 green, u8 blue, u32 greyLevel, f32 alpha)
{
    LThemeColor::Key key;
    key.mRed = red;
    key.mGreen = green;
    key.mBlue = blue;
    key.mGreyLevel = greyLevel;
    key.mAlpha = alpha;
    Get(colour, key, false);
}

bool SameColor(const LThemeColorRef& a, const LThemeColorRef& b)
{
    // Comparing pointers is enough because Get reuses the pooled object for an equal key.
    return a.Get() == b.Get();
}

void ApplyColor(const LThemeColorRef& colour, LPort& port)
{
    PlatformPainter* painter = port.Context();
    if (!painter)
        return;
    // Null is handled here because ToRGBA would give white for it.
    painter->SetColor(colour ? LThemeColor::ToRGBA(colour) : PlatformRGBA{0, 0, 0, 1});
}

#pragma once

// Fonts named by small standard ids and realised as desktop fonts only when used, so that a
// change of the user's font choices reaches every text at its next measuring or drawing.
//
// LFont is a handle to a shared, interned descriptor LFontData (null: no font). Standard ids
// and the desktop fonts they stand for: 0 (and any id not listed) the general font; 1 the
// application font; 2 the small font; 3 the fixed-pitch font; 255 the installed family of the
// descriptor's name, or the application font when there is no such family. The user's choice
// for an id (family and size, given by the view preferences through LFontChoices) comes first
// when that family is installed.
//
// Descriptors are cached in one list (first match wins, new ones go first) and leave it with
// their last holder; FlushFontCache makes every cached one realise again. Main thread only.

#include "foundation/LRef.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "foundation/SSList.h"
#include "platform/PlatformFont.h"

constexpr u32 kStdFontGeneral = 0;
constexpr u32 kStdFontApplication = 1;
constexpr u32 kStdFontSmall = 2;
constexpr u32 kStdFontFixed = 3;
constexpr u32 kNamedFont = 255;

// The user's font for a standard id: family and point size (0 or less: the standard font's size).
class LFontChoices {
public:
    virtual ~LFontChoices() = default;
    virtual bool FontFor(u32 id, LStr& family, f32& size) const = 0;
};

// Where the choices come from (not owned; null: none). The view preferences set it.
void SetFontChoices(const LFontChoices* choices);

class LFontData final : public LRefCounted, public SSLink {
public:
    struct Key {
        u32 mId = 0;
        u32 mSize = 0;   // point size; 0: the font's own size
        i32 mScale = -1; // percentage applied to the size; -1: none
        i32 mWeight = 0;
        i32 mSlant = 0;
        LStr mName; // id 255 only
    };

    ~LFontData() override; // leaves the cache

    const Key& GetKey() const { return mKey; }
    bool IsRealised() const { return mRealised != 0; }
    // The realised font, realising it first when needed.
    const PlatformFont& Font();
    // Changes each time the descriptor is realised again.
    u32 Generation() const { return mGeneration; }

    // Equal ids, sizes, scales, weights and slants, and for id 255 equal names.
    static bool SameKey(const Key& a, const Key& b);

private:
    friend LFontData* InternFontData(const LFontData::Key& key);
    friend void FlushFontCache();
    explicit LFontData(const Key& key) : mKey(key) {}
    void Realize();

    Key mKey;
    PlatformFont mFont;
    u8 mRealised = 0;
    u32 mGeneration = 0;
};

// The first cached descriptor equal to key, or a new one (count 0) put first in the cache;
// null when out of memory.
LFontData* InternFontData(const LFontData::Key& key);
// Every cached descriptor realises again at its next use.
void FlushFontCache();

class LFont {
public:
    LFont() = default; // no font
    explicit LFont(LFontData* data) : mData(data) {}

    bool IsNull() const { return !mData; }
    LFontData* Data() const { return mData.Get(); }
    // The same descriptor fields (two null fonts count as equal).
    static bool Equals(const LFont& a, const LFont& b);

    // Replaces the descriptor by the interned one equal to it but for the scale, when the font
    // is set and its scale differs.
    void SetScale(i32 percentage);

    // The realised font; null for a null font.
    const PlatformFont* NativeFont() const;
    // 12 for a null font.
    f64 PointSize() const;
    // Empty for a null font.
    LStr FamilyName() const;

private:
    LRefOf<LFontData> mData;
};

// The interned descriptor {id, size 0, scale -1, weight 0, slant 0, no name}.
void GetStdFont(LFont& font, u32 id);

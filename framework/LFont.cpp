/*
 * Shares font descriptions between LFont values and turns them into platform fonts when first
 * asked. InternFontData returns the cached LFontData with an equal key or adds one; Font()
 * realises it, taking the family from the installed choices if they supply a valid one, else from
 * the standard fonts. FlushFontCache only clears the realised marks, so holders keep their data
 * and get a newly built font at the next use.
 */
#include "framework/LFont.h"

#include <new>

namespace {

const LFontChoices* gChoices = nullptr; // not owned

// Made on first use and never destroyed.
SSListOf<LFontData>& Cache()
{
    // Kept on the heap so that font data deleted during static destruction can still leave the
    // list.
    static SSListOf<LFontData>* cache = new SSListOf<LFontData>;
    return *cache;
}

PlatformFont StandardFont(const LFontData::Key& key)
{
    switch (key.mId) {
    case kStdFontApplication:
        return PlatformFont::Standard(PlatformStdFont::kApplication);
    case kStdFontSmall:
        return PlatformFont::Standard(PlatformStdFont::kSmall);
    case kStdFontFixed:
        return PlatformFont::Standard(PlatformStdFont::kFixed);
    case kNamedFont: {
        const PlatformFont application = PlatformFont::Standard(PlatformStdFont::kApplication);
        const PlatformFont named = PlatformFont::Named(
            key.mName.CStr(), key.mSize ? f64(key.mSize) : application.PointSize());
        return named.IsValid() ? named : application;
    }
    default:
        return PlatformFont::Standard(PlatformStdFont::kGeneral);
    }
}

}  // namespace

void SetFontChoices(const LFontChoices* choices)
{
    // Fonts already realised keep their old choice until FlushFontCache.
    gChoices = choices;
}

LFontData::~LFontData()
{
    Cache().Remove(this);
}

bool LFontData::SameKey(const Key& a, const Key& b)
{
    // The name counts only for kNamedFont; elsewhere keys with differing names still share one
    // entry.
    return a.mId == b.mId && a.mSize == b.mSize && a.mScale == b.mScale &&
           a.mWeight == b.mWeight && a.mSlant == b.mSlant &&
           (a.mId != kNamedFont || LStr::Equals(a.mName, b.mName));
}

const PlatformFont& LFontData::Font()
{
    if (!mRealised)
        Realize();
    return mFont;
}

void LFontData::Realize()
{
    PlatformFont font;
    LStr family;
    f32 size = 0;
    if (gChoices && gChoices->FontFor(mKey.mId, family, size)) {
        const f64 points =
            size > 0 ? f64(size) : PlatformFont::Standard(PlatformStdFont::kApplication).PointSize();
        font = PlatformFont::Named(family.CStr(), points);
    }
    if (!font.IsValid())
        font = StandardFont(mKey);
    if (mKey.mId == kStdFontFixed)
        font = font.WithFixedPitch();
    // Size 0 takes the font's own size: 12 points at scale 50 gives 6. A negative scale means
    // none, and a scale of 0 gives 0 points, so the size is left alone.
    f64 points = mKey.mSize ? f64(mKey.mSize) : font.PointSize();
    if (mKey.mScale >= 0)
        points = points * mKey.mScale / 100.0;
    if (points > 0 && points != font.PointSize())
        font = font.WithPointSize(points);
    mFont = font;
    mRealised = 1;
    ++mGeneration;
}

LFontData* InternFontData(const LFontData::Key& key)
{
    for (LFontData* d = Cache().Front(); d; d = SSListOf<LFontData>::Next(d)) {
        if (LFontData::SameKey(d->mKey, key))
            return d;
    }
    // When memory runs out the result is null, and the LFont then behaves as one without data.
    LFontData* data = new (std::nothrow) LFontData(key);
    if (data)
        Cache().PushFront(data);
    return data;
}

void FlushFontCache()
{
    for (LFontData* d = Cache().Front(); d; d = SSListOf<LFontData>::Next(d))
        d->mRealised = 0;
}

bool LFont::Equals(const LFont& a, const LFont& b)
{
    if (!a.mData || !b.mData)
        return !a.mData && !b.mData;
    return LFontData::SameKey(a.mData->GetKey(), b.mData->GetKey());
}

void LFont::SetScale(i32 percentage)
{
    if (!mData || mData->GetKey().mScale == percentage)
        return;
    LFontData::Key key = mData->GetKey();
    key.mScale = percentage;
    // The shared data is not changed, so other fonts using the old key keep their scale.
    mData.Assign(InternFontData(key));
}

const PlatformFont* LFont::NativeFont() const
{
    return mData ? &mData->Font() : nullptr;
}

f64 LFont::PointSize() const
{
    return mData ? mData->Font().PointSize() : 12.0;
}

LStr LFont::FamilyName() const
{
    if (!mData)
        return LStr();
    const std::string family = mData->Font().FamilyName();
    return LStr(family.data(), u32(family.size()));
}

void GetStdFont(LFont& font, u32 id)
{
    LFontData::Key key;
    key.mId = id;
    font = LFont(InternFontData(key));
}

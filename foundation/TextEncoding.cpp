#include "foundation/TextEncoding.h"

#include "foundation/StrHelpers.h"

#include <cstring>

namespace {

constexpr u32 kInvalid = 0xFFFFFFFFu;

// The code point of the well-formed UTF-8 sequence at s[*i], advancing *i; kInvalid for a
// malformed, overlong or cut sequence, an encoded surrogate or a value above U+10FFFF.
u32 DecodeStrict(const u8* s, u32 length, u32* i)
{
    u32 c = s[*i];
    if (c < 0x80) {
        *i += 1;
        return c;
    }
    u32 n;
    u32 min;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 1;
        c &= 0x1F;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 2;
        c &= 0x0F;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 3;
        c &= 0x07;
        min = 0x10000;
    } else {
        return kInvalid;
    }
    if (length - *i <= n)
        return kInvalid;
    for (u32 k = 1; k <= n; ++k) {
        u32 b = s[*i + k];
        if ((b & 0xC0) != 0x80)
            return kInvalid;
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return kInvalid;
    *i += 1 + n;
    return c;
}

// Bytes of well-formed UTF-8 up to max bytes that end on a character boundary; kInvalid when
// any of the length bytes is not well-formed.
u32 ValidUtf8Prefix(const u8* s, u32 length, u32 max)
{
    u32 cut = 0;
    for (u32 i = 0; i < length;) {
        if (DecodeStrict(s, length, &i) == kInvalid)
            return kInvalid;
        if (i <= max)
            cut = i;
    }
    return cut;
}

u32 Utf8Length(u32 c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

u8* PutUtf8(u8* out, u32 c)
{
    if (c < 0x80) {
        *out++ = u8(c);
    } else if (c < 0x800) {
        *out++ = u8(0xC0 | (c >> 6));
        *out++ = u8(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = u8(0xE0 | (c >> 12));
        *out++ = u8(0x80 | ((c >> 6) & 0x3F));
        *out++ = u8(0x80 | (c & 0x3F));
    } else {
        *out++ = u8(0xF0 | (c >> 18));
        *out++ = u8(0x80 | ((c >> 12) & 0x3F));
        *out++ = u8(0x80 | ((c >> 6) & 0x3F));
        *out++ = u8(0x80 | (c & 0x3F));
    }
    return out;
}

// The code point of the UTF-16 units at units[*i], advancing *i; an unpaired surrogate gives
// '?', the loss character.
u32 DecodeUtf16(const u16* units, u32 count, u32* i)
{
    u32 u = units[(*i)++];
    if (u >= 0xD800 && u <= 0xDBFF && *i < count) {
        u32 low = units[*i];
        if (low >= 0xDC00 && low <= 0xDFFF) {
            ++*i;
            return 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    if (u >= 0xD800 && u <= 0xDFFF)
        return '?';
    return u;
}

// Sizes out to exactly n bytes (contents not kept); on failure it is left empty.
bool SizeOutput(LByteBuf& out, u32 n)
{
    if (out.Resize(n, false))
        return true;
    out.Free();
    return false;
}

// Copies length bytes when they are well-formed UTF-8; otherwise out is empty.
void CopyValidUtf8(const char* bytes, u32 length, LByteBuf& out)
{
    const u8* s = reinterpret_cast<const u8*>(bytes);
    if (!bytes || length == 0 || ValidUtf8Prefix(s, length, length) == kInvalid) {
        out.Free();
        return;
    }
    if (SizeOutput(out, length))
        std::memcpy(out.Data(), bytes, length);
}

u32 Str255Max(u32 max)
{
    return max < 255 ? max : 255;
}

} // namespace

void Utf8ToUtf16(const char* text, LByteBuf& out)
{
    Utf8ToUtf16(text, StrLen(text), out);
}

void Utf8ToUtf16(const char* bytes, u32 length, LByteBuf& out)
{
    const u8* s = reinterpret_cast<const u8*>(bytes);
    if (!bytes)
        length = 0;
    // First pass: check the input and count the units.
    u64 units = 0;
    for (u32 i = 0; i < length;) {
        u32 c = DecodeStrict(s, length, &i);
        if (c == kInvalid) {
            out.Free();
            return;
        }
        units += c >= 0x10000 ? 2 : 1;
    }
    if (units * 2 > 0xFFFFFFFFu || !SizeOutput(out, u32(units * 2))) {
        out.Free();
        return;
    }
    u16* w = reinterpret_cast<u16*>(out.Data());
    for (u32 i = 0; i < length;) {
        u32 c = DecodeStrict(s, length, &i);
        if (c >= 0x10000) {
            c -= 0x10000;
            *w++ = u16(0xD800 + (c >> 10));
            *w++ = u16(0xDC00 + (c & 0x3FF));
        } else {
            *w++ = u16(c);
        }
    }
}

void Utf16ToUtf8(const u16* units, u32 count, LByteBuf& out)
{
    if (!units)
        count = 0;
    u64 bytes = 0;
    for (u32 i = 0; i < count;)
        bytes += Utf8Length(DecodeUtf16(units, count, &i));
    if (bytes > 0xFFFFFFFFu || !SizeOutput(out, u32(bytes))) {
        out.Free();
        return;
    }
    u8* w = out.Data();
    for (u32 i = 0; i < count;)
        w = PutUtf8(w, DecodeUtf16(units, count, &i));
}

LStr StrFromUtf16(const u16* units, u32 count)
{
    LByteBuf utf8;
    Utf16ToUtf8(units, count, utf8);
    return LStr(reinterpret_cast<const char*>(utf8.Data()), utf8.Size());
}

void Utf8ToAppEncoding(const char* text, LByteBuf& out)
{
    CopyValidUtf8(text, StrLen(text), out);
}

void AppEncodingToUtf8(const char* bytes, u32 length, LByteBuf& out)
{
    CopyValidUtf8(bytes, length, out);
}

LStr StrFromAppEncoding(const char* text)
{
    LByteBuf utf8;
    AppEncodingToUtf8(text, StrLen(text), utf8);
    return LStr(reinterpret_cast<const char*>(utf8.Data()), utf8.Size());
}

void Utf8ToStr255(const char* text, u8* destination, u32 max)
{
    max = Str255Max(max);
    const u8* s = reinterpret_cast<const u8*>(text);
    u32 length = StrLen(text);
    u32 n = length ? ValidUtf8Prefix(s, length, max) : 0;
    if (n == kInvalid)
        n = 0;
    destination[0] = u8(n);
    if (n)
        std::memcpy(destination + 1, text, n);
}

void CopyToStr255(const char* text, u8* destination, u32 max)
{
    max = Str255Max(max);
    u32 length = StrLen(text);
    u32 n = length < max ? length : max;
    destination[0] = u8(n);
    if (n)
        std::memcpy(destination + 1, text, n);
}

const char* Utf8Next(const char* text)
{
    if (!text || !*text)
        return text;
    ++text;
    while ((u8(*text) & 0xC0) == 0x80)
        ++text;
    return text;
}

LAppEncText::LAppEncText(const char* utf8)
{
    Utf8ToAppEncoding(utf8, mBuffer);
    mLength = mBuffer.Size();
    // Room for the NUL; without it the text is dropped rather than left unterminated.
    if (mLength && mBuffer.Resize(mLength + 1, true)) {
        mBuffer.Data()[mLength] = 0;
        mText = reinterpret_cast<const char*>(mBuffer.Data());
    } else {
        mBuffer.Free();
        mLength = 0;
        mText = "";
    }
}

void LUtf16Text::Assign(const char* utf8)
{
    Utf8ToUtf16(utf8, mBuffer);
    mCount = mBuffer.Size() / 2;
}

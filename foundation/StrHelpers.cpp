#include "foundation/StrHelpers.h"

#include <cstring>

namespace {

const char* Safe(const char* text)
{
    return text ? text : "";
}

char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// One code point of UTF-8 from *p, advancing *p. A byte that does not start a well-formed
// sequence is returned as 0x110000 + byte, so it matches only the same byte.
u32 DecodeUtf8(const u8** p)
{
    const u8* s = *p;
    u32 c = s[0];
    u32 n = 0;
    u32 min = 0;
    if (c < 0x80) {
        *p = s + 1;
        return c;
    }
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
        *p = s + 1;
        return 0x110000 + s[0];
    }
    for (u32 i = 1; i <= n; ++i) {
        if ((s[i] & 0xC0) != 0x80) {
            *p = s + 1;
            return 0x110000 + s[0];
        }
        c = (c << 6) | (s[i] & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        *p = s + 1;
        return 0x110000 + s[0];
    }
    *p = s + 1 + n;
    return c;
}

// Simple case folding (one code point to one) of the letters of Latin-1, Latin Extended-A,
// Greek, Cyrillic and the full-width Latin forms.
u32 FoldCase(u32 c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    if (c < 0x100) {
        if (c == 0xB5)
            return 0x3BC; // micro sign folds to Greek mu
        if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
            return c + 0x20;
        return c;
    }
    if (c < 0x180) {
        if (c == 0x178)
            return 0xFF;
        if (c == 0x17F)
            return 's';
        if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
            return c | 1;
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
            return (c & 1) ? c + 1 : c;
        return c;
    }
    if (c >= 0x370 && c < 0x400) {
        if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
            return c + 0x20;
        if (c == 0x3C2)
            return 0x3C3; // final sigma
        if (c == 0x386)
            return 0x3AC;
        if (c >= 0x388 && c <= 0x38A)
            return c + 0x25;
        if (c == 0x38C)
            return 0x3CC;
        if (c == 0x38E || c == 0x38F)
            return c + 0x3F;
        return c;
    }
    if (c >= 0x400 && c < 0x530) {
        if (c <= 0x40F)
            return c + 0x50;
        if (c <= 0x42F)
            return c + 0x20;
        if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
            return c | 1;
        if (c == 0x4C0)
            return 0x4CF;
        if (c >= 0x4C1 && c <= 0x4CE)
            return (c & 1) ? c + 1 : c;
        return c;
    }
    if (c >= 0xFF21 && c <= 0xFF3A)
        return c + 0x20;
    return c;
}

} // namespace

bool StrIsEmpty(const char* text)
{
    return !text || !*text;
}

u32 StrLen(const char* text)
{
    return text ? u32(std::strlen(text)) : 0;
}

bool StrEq(const char* a, const char* b)
{
    return std::strcmp(Safe(a), Safe(b)) == 0;
}

int StrCmp(const char* a, const char* b)
{
    return std::strcmp(Safe(a), Safe(b));
}

int StrComparePrefix(const char* text, const char* prefix)
{
    text = Safe(text);
    prefix = Safe(prefix);
    size_t p = std::strlen(prefix);
    size_t t = std::strlen(text);
    if (p == 0)
        return t > 0 ? 1 : 0;
    if (t == 0)
        return -1;
    if (p <= t)
        return std::strncmp(text, prefix, p);
    return std::strcmp(text, prefix);
}

bool StrEqNoCase(const char* a, const char* b)
{
    a = Safe(a);
    b = Safe(b);
    for (;; ++a, ++b) {
        if (AsciiUpper(*a) != AsciiUpper(*b))
            return false;
        if (!*a)
            return true;
    }
}

bool StrEqUnicodeNoCase(const char* a, const char* b)
{
    const u8* p = reinterpret_cast<const u8*>(Safe(a));
    const u8* q = reinterpret_cast<const u8*>(Safe(b));
    while (*p && *q) {
        if (FoldCase(DecodeUtf8(&p)) != FoldCase(DecodeUtf8(&q)))
            return false;
    }
    return !*p && !*q;
}

i32 StrIndexInList(const char* const* list, const char* text, i32 def)
{
    if (!list)
        return def;
    text = Safe(text);
    for (i32 i = 0; list[i]; ++i) {
        if (std::strcmp(list[i], text) == 0)
            return i;
    }
    return def;
}

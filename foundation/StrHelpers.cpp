/*
 * Null-tolerant comparisons and lookups on C strings, most of them passing their arguments through
 * one null-to-empty step before using the C library. The Unicode comparison instead converts both
 * texts to UTF-16 and folds unit by unit.
 */
#include "foundation/StrHelpers.h"

#include "foundation/SimpleCaseFold.h"
#include "foundation/TextEncoding.h"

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
    // With prefix "ab", text "abc" compares two bytes and gives 0; text "a" is shorter and goes to
    // strcmp, giving a negative result.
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
        // Both bytes matched, and NUL equals only NUL here, so testing one text ends both.
        if (!*a)
            return true;
    }
}

bool StrEqUnicodeNoCase(const char* a, const char* b)
{
    LUtf16Text ua(a);
    LUtf16Text ub(b);
    // A text that is not UTF-8 has no characters to fold: it is equal only to the same bytes.
    if ((ua.Count() == 0 && !StrIsEmpty(a)) || (ub.Count() == 0 && !StrIsEmpty(b)))
        return StrEq(a, b);
    // Folding maps one unit to one, so texts with different counts cannot match.
    if (ua.Count() != ub.Count())
        return false;
    // Surrogates lie outside every run, so characters beyond the BMP compare exactly.
    for (u32 i = 0; i < ua.Count(); ++i) {
        if (SimpleCaseFold(ua.Units()[i]) != SimpleCaseFold(ub.Units()[i]))
            return false;
    }
    return true;
}

i32 StrIndexInList(const char* const* list, const char* text, i32 def)
{
    if (!list)
        return def;
    text = Safe(text);
    // The null entry ends the list; among duplicates the first index wins.
    for (i32 i = 0; list[i]; ++i) {
        if (std::strcmp(list[i], text) == 0)
            return i;
    }
    return def;
}

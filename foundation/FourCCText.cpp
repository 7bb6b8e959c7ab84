/*
 * Converts between short texts and 32-bit codes by shifting bytes in from the right and reading
 * them back from the top.
 */
#include "foundation/FourCCText.h"

namespace {

u32 Pack(const char* text)
{
    u32 code = 0;
    u32 i = 0;
    for (; i < 4 && text[i]; ++i)
        code = (code << 8) | u8(text[i]);
    // Padding also moves the text up to the top byte: "ab" becomes 0x61622020.
    for (; i < 4; ++i)
        code = (code << 8) | u8(' ');
    return code;
}

} // namespace

u32 FourCCFromCStr(const char* text)
{
    return Pack(text ? text : "");
}

u32 StringToFourCC(const char* text)
{
    return text && *text ? Pack(text) : 0;
}

LStr FourCCToString(u32 code)
{
    char chars[4];
    u32 n = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = char(code >> shift);
        if (!c)
            break;
        chars[n++] = c;
    }
    u32 first = 0;
    while (first < n && chars[first] == ' ')
        ++first;
    // For a code of four spaces first has already reached n, so the text is empty.
    while (n > first && chars[n - 1] == ' ')
        --n;
    return LStr(chars + first, n - first);
}

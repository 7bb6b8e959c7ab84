/*
 * Turns a text such as "10u" into a float in one pass over a read stream: blanks, a number token,
 * then one suffix byte that scales it.
 */
#include "document/SiNumber.h"

#include "foundation/LMemReadStream.h"
#include "foundation/LStrBuilder.h"
#include "foundation/NumberText.h"
#include "foundation/StrHelpers.h"
#include "foundation/TextScanner.h"

namespace {

bool IsBlank(u8 c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

f32 ParseSiNumber(const char* text)
{
    LMemReadStream reader(text, StrLen(text));
    u8 c = 0;
    while (reader.ReadChar(c) && IsBlank(c)) {
    }
    if (c != 0)
        reader.Unget();
    LStrBuilder token;
    ReadNumberToken(reader, token);
    f64 value = StrToDouble(token.CStr());
    // The small factors are single-precision constants, as the values were always read.
    f64 factor = 1.0;
    // Case matters for "M" and "m", which lie 1e9 apart, but not for "k". Nothing after the suffix
    // is read, so "4k7" gives 4 * 1000 = 4000.
    switch (NextNonBlankInLine(reader)) {
    case 'k':
    case 'K':
        factor = 1000.0;
        break;
    case 'M':
        factor = 1000000.0;
        break;
    case 'm':
        factor = 0.001f;
        break;
    case 'u':
        factor = 0.000001f;
        break;
    case 'n':
        factor = 0.000000001f;
        break;
    case 'p':
        factor = 0.000000000001f;
        break;
    default:
        break;
    }
    return f32(value * factor);
}

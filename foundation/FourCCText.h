#pragma once

// Four-character codes and text: the first character is the most significant byte
// ('TEXT' is 0x54455854).

#include "foundation/LStr.h"
#include "foundation/LTypes.h"

// The first up to four bytes of text, shorter texts padded with spaces; null or "" gives four
// spaces (0x20202020).
u32 FourCCFromCStr(const char* text);
// The first up to four bytes of text, shorter texts padded with spaces; null or "" gives 0.
u32 StringToFourCC(const char* text);
// The characters from the most significant byte down to the first zero byte, without leading
// and trailing spaces (spaces between other characters stay): 0 gives "".
LStr FourCCToString(u32 code);

#pragma once

// Numbers as text, the same under every process locale: integers as "%ld", floats as
// "%-.*f" of the C locale ("." as the point, no grouping), hexadecimal digits with an
// optional "0x". Not-a-number and infinity are written as printf writes them ("nan", "-nan",
// "inf", "-inf").

#include "foundation/Forward.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

// Appends the decimal value ("%ld") to sink.
void WriteInt(i64 value, LTextSink& sink);
LStr FormatInt(i64 value);
// Hexadecimal digits of value, after "0x" when withPrefix, at least minDigits of them
// (leading zeros; 0 pads nothing, and the value 0 is always written as one digit at least).
LStr FormatHex(u64 value, bool withPrefix, bool upperCase, u32 minDigits);
// Exactly decimals digits after the point ("%-.*f"), rounded as printf rounds (to the nearest,
// ties of the exact binary value to even).
LStr FormatFixed(u32 decimals, f64 value);
// FormatFixed with at most 15 decimals, then trailing zeros and a trailing point removed;
// "-0" left by that becomes "0". With 0 decimals a minus zero stays "-0".
LStr FormatFloat(u32 decimals, f64 value);

// The value of a hexadecimal digit of either case; -1 for any other character.
int HexDigitValue(char c);

// strtol base 10 of the C locale, truncated to 32 bits: leading blanks, one optional sign,
// the decimal digits that follow (a 64-bit overflow saturates before the cut); 0 for null or
// when no digit follows.
i32 StrToInt(const char* text);
// strtod of the C locale: leading blanks, an optional sign, then a decimal or "0x" hexadecimal
// number with optional exponent, or "inf", "infinity", "nan", "nan(...)" in any case. A
// number too large gives +-HUGE_VAL, one too small +-0; 0 for null or when nothing converts.
f64 StrToDouble(const char* text);

#pragma once

// Numbers with an SI suffix, as the input values of parts hold them ("1k", "10u").

#include "foundation/LTypes.h"

// Blanks skipped; a number token (signs before any digit, digits, at most one "."; no
// exponent) converted as strtod of the C locale (an empty or unconvertible token gives 0);
// then the next non-blank byte on the line picks the factor: "k" or "K" 1e3, "M" 1e6, "m"
// 1e-3, "u" 1e-6, "n" 1e-9, "p" 1e-12, any other byte or none 1. Null reads as "".
f32 ParseSiNumber(const char* text);

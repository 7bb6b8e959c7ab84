#pragma once

// Simple case folding (one code point to one) of the characters that fold to Latin, Greek or
// Cyrillic letters: the letters of those scripts (with the Coptic letters of the Greek block),
// the letterlike symbols that fold to them (Kelvin, Angstrom, Ohm, turned F), the combining
// ypogegrammeni and the full-width Latin capitals. Every other code point, surrogates
// included, is its own fold. Follows the status C and S mappings of the Unicode case folding
// data (tests/foundation/SimpleCaseFoldTest.cpp checks the table against it).

#include "foundation/LTypes.h"

u32 SimpleCaseFold(u32 codePoint);

#pragma once

// Helpers on NUL-terminated texts. Every one reads a null text as "".

#include "foundation/LTypes.h"

bool StrIsEmpty(const char* text);
u32 StrLen(const char* text);
// Byte-for-byte equality.
bool StrEq(const char* a, const char* b);
// strcmp (sign as strcmp).
int StrCmp(const char* a, const char* b);
// 0 exactly when text begins with prefix, except that an empty prefix gives 1 for a non-empty
// text; -1 for an empty text and a non-empty prefix; otherwise the sign of comparing the
// first length-of-prefix bytes (strcmp when the prefix is the longer).
int StrComparePrefix(const char* text, const char* prefix);
// ASCII case-insensitive equality (other bytes compare exactly; independent of the locale).
bool StrEqNoCase(const char* a, const char* b);
// Case-insensitive equality of UTF-8 texts, compared as UTF-16 under the simple case folding
// of the Latin, Greek and Cyrillic letters (foundation/SimpleCaseFold.h); punctuation and
// diacritics are significant, and composed and decomposed forms of one letter differ. A text
// that is not well-formed UTF-8 is equal only to the same bytes.
bool StrEqUnicodeNoCase(const char* a, const char* b);
// Index of the first entry of a null-terminated list equal to text, else def.
i32 StrIndexInList(const char* const* list, const char* text, i32 def);

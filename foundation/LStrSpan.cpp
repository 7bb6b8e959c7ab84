/*
 * Points a null or empty text at a literal, so Chars() is not null.
 */
#include "foundation/LStrSpan.h"

#include "foundation/StrHelpers.h"

LStrSpan::LStrSpan(const char* text)
    : mChars(StrIsEmpty(text) ? "" : text), mLength(StrLen(text))
{
}

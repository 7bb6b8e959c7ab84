/*
 * Measures a NUL-terminated text and passes it to the sink's Append.
 */
#include "foundation/LTextSink.h"

#include "foundation/StrHelpers.h"

void LTextSink::AppendCStr(const char* text)
{
    Append(text, StrLen(text));
}

#pragma once

// Read-only view of characters for text parsers. It does not copy the characters: the caller
// keeps them alive while the span is used.

#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class LStrSpan {
public:
    // A null or empty text gives the view of "".
    explicit LStrSpan(const char* text);

    const char* Chars() const { return mChars; }
    u32 Length() const { return mLength; }

private:
    LStr mStr;          // the empty string
    const char* mChars; // not owned; "" when the text is empty
    u32 mLength;
};

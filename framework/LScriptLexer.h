#pragma once

// The tokens of the layout script language, read one byte at a time from a byte stream.
// The interpreter evaluates while it reads; the resource compiler's authoring check reads the
// same tokens through the same function, so both see one language.
//
// Token kinds: 0 the end of the text, 1 a name, 2 a number, 35 a text body ('#' ... '#'),
// and for the one-character tokens % ( ) * + , - / ; = their character code. A carriage
// return and a line feed are each a ';'. Every other byte (blanks, tabs, '.', ':', bytes
// 128-255 ...) is skipped.

#include "foundation/LBufStream.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

constexpr u32 kScriptEnd = 0;
constexpr u32 kScriptName = 1;
constexpr u32 kScriptNumber = 2;
constexpr u32 kScriptText = 35; // '#'

struct LScriptToken {
    static constexpr u64 kNoStray = ~u64(0);

    u32 mKind = kScriptEnd;
    i32 mNumber = 0; // the value of the last number token (digits accumulated wrapping in 32 bits)
    LStr mText;      // the text of the last name or text token

    // What the authoring check needs; evaluation ignores them.
    u64 mStart = 0;          // stream position of the token's first byte
    u64 mStray = kNoStray;   // position of the first byte other than blank or tab skipped before it
    bool mClosed = true;     // a text token: its closing '#' was there
};

// Reads the next token from reader into token. A number or a name gives the byte after it back
// to the reader (one step back); a text token consumes its closing '#'.
void ReadScriptToken(LByteStream& reader, LScriptToken& token);

// A read-only stream over the bytes of a script text, which it holds for its life.
class LScriptTextStream {
public:
    explicit LScriptTextStream(const LStr& text) : mText(text)
    {
        // Only read; the stream takes a writable pointer because it can also be written.
        mStream.InitOnBuffer(const_cast<char*>(mText.CStr()), mText.Length());
    }

    LBufStream& Stream() { return mStream; }

private:
    LStr mText;
    LBufStream mStream;
};

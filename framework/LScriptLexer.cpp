/*
 * Splits a script into tokens on demand, one per call, by looking at a token's first byte and
 * reading on as that byte requires. The stream position is the only thing carried between calls,
 * so nothing is lost when a caller turns to another reader. A token's text and number are
 * overwritten only by kinds that use them, and otherwise keep older values.
 */
#include "framework/LScriptLexer.h"

#include "foundation/LByteStream.h"
#include "foundation/LStrBuilder.h"

namespace {

bool ReadByte(LByteStream& reader, u8& byte)
{
    // Read takes the wanted count and leaves the count it got, so anything but 1 means the end.
    u64 count = 1;
    reader.Read(&byte, count);
    return count == 1;
}

void StepBack(LByteStream& reader)
{
    reader.Seek(reader.Position() - 1);
}

bool IsDigit(u8 c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(u8 c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsOneCharToken(u8 c)
{
    switch (c) {
    case '%': case '(': case ')': case '*': case '+': case ',': case '-': case '/': case ';':
    case '=':
        return true;
    default:
        return false;
    }
}

} // namespace

void ReadScriptToken(LByteStream& reader, LScriptToken& token)
{
    token.mStray = LScriptToken::kNoStray;
    token.mClosed = true;
    for (;;) {
        token.mStart = reader.Position();
        u8 c;
        if (!ReadByte(reader, c)) {
            token.mKind = kScriptEnd;
            return;
        }
        if (IsOneCharToken(c)) {
            token.mKind = c;
            return;
        }
        // A CR LF pair therefore gives two ';' tokens.
        if (c == '\r' || c == '\n') {
            token.mKind = ';';
            return;
        }
        if (c == '#') {
            LStrBuilder text;
            u8 b;
            bool closed = false;
            while (ReadByte(reader, b)) {
                if (b == '#') {
                    closed = true;
                    break;
                }
                text.AppendChar(char(b));
            }
            token.mKind = kScriptText;
            token.mText = LStr(text.CStr(), text.Length());
            token.mClosed = closed;
            return;
        }
        if (IsDigit(c)) {
            u32 value = u32(c - '0');
            u8 b;
            bool more;
            // Unsigned arithmetic makes the overflow defined: 4294967297 reads as 1.
            while ((more = ReadByte(reader, b)) && IsDigit(b))
                value = value * 10u + u32(b - '0');
            // At the end of the stream no extra byte was taken; stepping back there would give the
            // last digit again at every call.
            if (more)
                StepBack(reader);
            token.mKind = kScriptNumber;
            token.mNumber = i32(value);
            return;
        }
        if (IsLetter(c)) {
            LStrBuilder name;
            name.AppendChar(char(c));
            u8 b;
            bool more;
            while ((more = ReadByte(reader, b)) && (IsLetter(b) || IsDigit(b)))
                name.AppendChar(char(b));
            if (more)
                StepBack(reader);
            token.mKind = kScriptName;
            token.mText = LStr(name.CStr(), name.Length());
            return;
        }
        // Only the first stray byte is kept, while mStart moves on each round until it stands at
        // the token itself.
        if (c != ' ' && c != '\t' && token.mStray == LScriptToken::kNoStray)
            token.mStray = token.mStart;
    }
}

/*
 * Pulls numbers, words, lines and UTF-8 characters out of a byte reader, one byte at a time. Most
 * functions read one byte too far to find where an item ends and then push it back, so the next
 * call starts exactly there. The in-line variants stop at a line end instead of skipping it as a
 * blank. ReadLine leaves the line end unread and SkipLineEnd consumes it, so the two are called in
 * alternation to walk through lines.
 */
#include "foundation/TextScanner.h"

#include "foundation/LCharReader.h"
#include "foundation/LMemReadStream.h"
#include "foundation/LStrBuilder.h"
#include "foundation/LTextSink.h"

#include <cstring>

namespace {

bool IsBlank(u8 c)
{
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsLineEnd(u8 c)
{
    return c == '\r' || c == '\n';
}

bool IsDigit(u8 c)
{
    return c >= '0' && c <= '9';
}

// Reads past blanks; the first byte that is not one (or, when inLine, a line end) is read and
// returned in c. False at the end of the input.
bool ReadPastBlanks(LCharReader& reader, bool inLine, u8& c)
{
    while (reader.ReadChar(c)) {
        if (!IsBlank(c) || (inLine && IsLineEnd(c)))
            return true;
    }
    return false;
}

bool ReadIntImpl(LCharReader& reader, bool inLine, i32& value)
{
    value = 0;
    u8 c;
    if (!ReadPastBlanks(reader, inLine, c))
        return false;
    bool negative = false;
    bool more = true;
    // Any number of signs is accepted and one minus is enough: "--5" gives -5.
    while (c == '+' || c == '-') {
        negative = negative || c == '-';
        if (!reader.ReadChar(c)) {
            more = false;
            break;
        }
    }
    u32 magnitude = 0;
    bool digits = false;
    while (more && IsDigit(c)) {
        // Unsigned arithmetic wraps modulo 2^32 instead of overflowing, so "4294967297" gives 1.
        magnitude = magnitude * 10 + u32(c - '0');
        digits = true;
        more = reader.ReadChar(c);
    }
    // When input ran out there is no extra byte to push back. Signs already read stay consumed
    // even if no digit follows.
    if (more)
        reader.Unget();
    if (!digits)
        return false;
    value = i32(negative ? 0u - magnitude : magnitude);
    return true;
}

void AppendByte(LTextSink& sink, u8 c)
{
    char byte = char(c);
    sink.Append(&byte, 1);
}

bool ReadWordImpl(LCharReader& reader, bool inLine, LTextSink& word)
{
    u8 c;
    if (!ReadPastBlanks(reader, inLine, c))
        return false;
    if (IsBlank(c)) {
        reader.Unget(); // a line end, for the in-line variant
        return false;
    }
    do {
        AppendByte(word, c);
        if (!reader.ReadChar(c))
            return true;
    } while (!IsBlank(c));
    reader.Unget();
    return true;
}

} // namespace

bool ReadInt(LCharReader& reader, i32& value)
{
    return ReadIntImpl(reader, false, value);
}

bool ReadIntInLine(LCharReader& reader, i32& value)
{
    return ReadIntImpl(reader, true, value);
}

bool ReadWord(LCharReader& reader, LTextSink& word)
{
    return ReadWordImpl(reader, false, word);
}

bool ReadWordInLine(LCharReader& reader, LTextSink& word)
{
    return ReadWordImpl(reader, true, word);
}

bool ReadWordStr(LCharReader& reader, LStr& word)
{
    LStrBuilder text;
    bool found = ReadWord(reader, text);
    // Assigned even when no word was found, so the old contents never survive a failure.
    word = LStr(text.CStr(), text.Length());
    return found;
}

bool ReadLine(LCharReader& reader, LTextSink& line)
{
    // False means no bytes before the line end or the end of input; SkipLineEnd tells an empty
    // line from the end.
    bool any = false;
    u8 c;
    while (reader.ReadChar(c)) {
        if (IsLineEnd(c)) {
            reader.Unget();
            break;
        }
        AppendByte(line, c);
        any = true;
    }
    return any;
}

bool SkipLineEnd(LCharReader& reader)
{
    u8 c;
    do {
        if (!reader.ReadChar(c))
            return false;
    } while (!IsLineEnd(c));
    u8 next;
    // Two different line-end bytes form one line end, so "\r\n" is taken whole, while the second
    // byte of "\n\n" is pushed back as the next empty line.
    if (reader.ReadChar(next) && !(IsLineEnd(next) && next != c))
        reader.Unget();
    return true;
}

void ReadNumberToken(LCharReader& reader, LTextSink& token)
{
    // Signs count only before the first digit or point, and one point is allowed: "-1.5.2" yields
    // "-1.5" and leaves ".2" unread.
    enum { kStart, kInteger, kFraction } state = kStart;
    u8 c;
    bool more = ReadPastBlanks(reader, true, c);
    for (; more; more = reader.ReadChar(c)) {
        bool sign = c == '+' || c == '-';
        if (IsDigit(c) && state == kStart)
            state = kInteger;
        else if (c == '.' && state != kFraction)
            state = kFraction;
        else if (!IsDigit(c) && !(sign && state == kStart))
            break;
        AppendByte(token, c);
    }
    if (more)
        reader.Unget();
}

u8 NextNonBlankInLine(LCharReader& reader)
{
    u8 c;
    // The byte found stays consumed, even when it is a line end; 0 marks the end of input.
    return ReadPastBlanks(reader, true, c) ? c : 0;
}

void ReadTrimmedText(LCharReader& reader, LTextSink& text)
{
    u8 c;
    if (!ReadPastBlanks(reader, false, c))
        return;
    // Blanks wait here until a non-blank byte shows that they are not trailing.
    LStrBuilder blanks;
    do {
        if (IsBlank(c)) {
            blanks.AppendChar(char(c));
            // In a do-while, continue jumps to the condition, so the next byte is still read.
            continue;
        }
        if (blanks.Length()) {
            text.Append(blanks.CStr(), blanks.Length());
            blanks.Clear();
        }
        AppendByte(text, c);
    } while (reader.ReadChar(c));
}

int ReadUtf8Char(LCharReader& reader, u32& codePoint)
{
    codePoint = 0;
    u8 c;
    if (!reader.ReadChar(c))
        return kUtf8End;
    if (c < 0x80) {
        codePoint = c;
        return kUtf8Char;
    }
    // The lead byte sets how many bytes follow and supplies the top bits; each later byte adds
    // six. E2 82 AC gives 2, then 0x82, then 0x20AC.
    u32 follow;
    u32 value;
    if (c >= 0xC0 && c <= 0xDF) {
        follow = 1;
        value = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        follow = 2;
        value = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF7) {
        follow = 3;
        value = c & 0x07;
    } else {
        return kUtf8Malformed;
    }
    for (u32 i = 0; i < follow; ++i) {
        if (!reader.ReadChar(c))
            return kUtf8Malformed;
        if ((c & 0xC0) != 0x80) {
            // The byte that broke the sequence may begin the next character, so it is left for the
            // next call.
            reader.Unget();
            return kUtf8Malformed;
        }
        value = (value << 6) | (c & 0x3F);
    }
    codePoint = value;
    return kUtf8Char;
}

LStr NormalizeLineEnds(const LStr& text, const char* separator)
{
    LMemReadStream reader(text.CStr(), text.Length());
    LStrBuilder result;
    for (;;) {
        ReadLine(reader, result);
        // Fails only when input ends without another line end, so the separator is written once
        // per line end found and none is added after the last line.
        if (!SkipLineEnd(reader))
            break;
        result.AppendCStr(separator);
    }
    // Equal lengths are checked first, which keeps the memcmp within both buffers.
    if (result.Length() == text.Length() &&
        std::memcmp(result.CStr(), text.CStr(), text.Length()) == 0)
        return text;
    return LStr(result.CStr(), result.Length());
}

/*
 * Converts between raw names and escaped URL segments, and reads or replaces the last segment of a
 * URL or path. Text is cut at "/" before it is decoded, so an escaped slash never splits a
 * segment, and whatever is put back into a URL is escaped again. The functions that step through
 * text move the caller's cursor; nothing is kept between calls.
 */
#include "foundation/UrlHelpers.h"

#include "foundation/LStrBuilder.h"
#include "foundation/LURLParts.h"
#include "foundation/NumberText.h"
#include "foundation/StrHelpers.h"

#include <charconv>

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

// Takes an unsigned byte, so those of 0x80 and above reach the default and get escaped. "%" and
// "/" are not kept either: a kept "%" could be read back as an escape, a kept "/" as a separator.
bool IsKeptByte(u8 c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '!': case '$': case '\'': case '(': case ')': case '*':
    case '+': case ',': case '-': case '.': case '_':
        return true;
    default:
        return false;
    }
}

LStr FromSink(const LStrBuilder& b)
{
    // The length is passed along because decoded text may hold NUL bytes.
    return LStr(b.CStr(), b.Length());
}

// Decodes [from, to) into the sink.
void DecodeRange(LTextSink& sink, const char* from, const char* to)
{
    // The range must hold no NUL: PercentDecodeChar does not move past one, so the loop would not
    // end.
    const char* p = from;
    while (p < to) {
        // An escape cut by the end of the range is no escape.
        if (*p == '%' && to - p < 3) {
            sink.Append(p, 1);
            ++p;
            continue;
        }
        // Moves p by one or three bytes; the check above keeps it from passing the end of the
        // range.
        char c = PercentDecodeChar(p);
        sink.Append(&c, 1);
    }
}

// Where the last segment of a path starts: after the last "/" that is followed by something
// other than "/"; 0 when there is none.
u32 LastSegmentStart(const char* path, u32 length)
{
    // Scans from the end: in "/x/y/" the pair "/y" is met at i = 4, which gives 3. Texts of fewer
    // than two bytes skip the loop, so i - 2 stays in range.
    for (u32 i = length; i > 1; --i)
        if (path[i - 2] == '/' && path[i - 1] != '/')
            return i - 1;
    return 0;
}

// Decimal text of a number, independent of the locale.
void AppendDecimal(LTextSink& sink, i64 number)
{
    // The longest i64 text has 20 characters, so the conversion cannot run out of room. to_chars
    // writes no NUL; the length comes from its end pointer.
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, number);
    sink.Append(digits, u32(result.ptr - digits));
}

} // namespace

void EscapeUrlSegment(LTextSink& sink, const char* segment)
{
    EscapeUrlSegment(sink, segment, StrLen(segment));
}

void EscapeUrlSegment(LTextSink& sink, const char* bytes, u32 length)
{
    // "." and ".." consist of kept bytes and would pass the loop below unchanged, so they are
    // caught first. Longer names with dots take the ordinary way.
    if (length == 1 && bytes[0] == '.') {
        sink.Append("%2E", 3);
        return;
    }
    if (length == 2 && bytes[0] == '.' && bytes[1] == '.') {
        sink.Append("%2E%2E", 6);
        return;
    }
    u32 run = 0; // start of the run of kept bytes not yet appended
    for (u32 i = 0; i < length; ++i) {
        u8 c = u8(bytes[i]);
        if (IsKeptByte(c))
            continue;
        // The kept bytes before this one go out first, to hold the order: "a b" appends "a", then
        // "%20", and leaves "b" for the append after the loop.
        sink.Append(bytes + run, i - run);
        char escape[3] = {'%', kHexDigits[c >> 4], kHexDigits[c & 15]};
        sink.Append(escape, 3);
        run = i + 1;
    }
    sink.Append(bytes + run, length - run);
}

char PercentDecodeChar(const char*& cursor)
{
    const char* p = cursor;
    if (!p || *p == 0)
        return 0;
    if (p[0] == '%') {
        int high = HexDigitValue(p[1]);
        // The second digit is read only when the first is valid, so a "%" at the end of the text
        // never leads to a read past its NUL. "%2F" gives 2 * 16 + 15 = 47.
        int low = high < 0 ? -1 : HexDigitValue(p[2]);
        if (low >= 0) {
            cursor = p + 3;
            return char(high * 16 + low);
        }
    }
    cursor = p + 1;
    return p[0];
}

void AppendUrlSegment(LTextSink& sink, const char* segment)
{
    if (StrIsEmpty(segment))
        return;
    u32 length = sink.Length();
    if (length == 0 || sink.CStr()[length - 1] != '/')
        sink.Append("/", 1);
    EscapeUrlSegment(sink, segment);
}

LStr NextUrlSegment(const char*& cursor)
{
    if (!cursor)
        return LStr();
    const char* p = cursor;
    while (*p == '/')
        ++p;
    const char* end = p;
    while (*end && *end != '/')
        ++end;
    // The cursor stays on the "/", which the next call skips. As runs of "/" are skipped too, an
    // empty result means that no segment is left, and callers end their loops on it.
    cursor = end;
    LStrBuilder b;
    DecodeRange(b, p, end);
    return FromSink(b);
}

LStr SplitUrlPath(const char* path, LStr& name)
{
    if (!path)
        path = "";
    u32 length = StrLen(path);
    u32 start = LastSegmentStart(path, length);
    const char* end = path + start;
    while (*end && *end != '/')
        ++end;
    LStrBuilder b;
    DecodeRange(b, path + start, end);
    // The path must not point into name's own text, since name is assigned while path is still
    // needed for the result.
    name = FromSink(b);
    return LStr(path, start);
}

LStr UrlFileName(const char* url)
{
    LURLParts parts(url);
    LStr name;
    SplitUrlPath(parts.mPath.CStr(), name);
    return name;
}

LStr UrlFileNameStr(const LStr& url)
{
    return UrlFileName(url.CStr());
}

void ResolveUrlPath(LStr& url, const char* name)
{
    if (url.IsEmpty() && StrIsEmpty(name))
        return;
    LStrBuilder escaped;
    // Escaping comes before parsing, so that "/", "?" or ":" in the name is not taken for URL
    // syntax.
    EscapeUrlSegment(escaped, name);
    LURLParts relative(escaped.CStr());
    relative.ResolveAgainst(LURLParts(url.CStr()), false);
    LStrBuilder composed;
    relative.Compose(composed);
    url = FromSink(composed);
}

void MakeNumberedUrl(LStr& url, i64 number)
{
    const char* text = url.CStr();
    u32 start = LastSegmentStart(text, url.Length());
    const char* end = text + start;
    while (*end && *end != '/')
        ++end;
    // The extension is found in the decoded name: "a.b%20x" is "a.b x", which has none.
    LStrBuilder name;
    // With 12, the segment "a%20b.txt" is decoded to "a b.txt", the number goes in at offset 3,
    // and "a b12.txt" is escaped to "a%20b12.txt".
    DecodeRange(name, text + start, end);
    u32 ext = FindFileExt(name.CStr());
    LStrBuilder numbered;
    numbered.Append(name.CStr(), ext);
    AppendDecimal(numbered, number);
    numbered.Append(name.CStr() + ext, name.Length() - ext);

    LStrBuilder b;
    b.Append(text, start);
    EscapeUrlSegment(b, numbered.CStr(), numbered.Length());
    b.AppendCStr(end);
    url = FromSink(b);
}

u32 FindFileExt(const char* name)
{
    u32 length = StrLen(name);
    if (length == 0)
        return 0;
    u32 start = 0;
    for (u32 i = 0; i < length; ++i)
        if (name[i] == ':' || name[i] == '\\')
            start = i + 1;
    u32 dot = length;
    // The search stops at the last component, so the dot in "a.b:c" does not count. A name like
    // ".txt" gives 0: all of it is extension.
    for (u32 i = length; i > start; --i) {
        if (name[i - 1] == '.') {
            dot = i - 1;
            break;
        }
    }
    if (dot == length)
        return length;
    for (u32 i = dot + 1; i + 1 < length; ++i)
        if (name[i] == ' ' && name[i + 1] != ' ')
            return length;
    return dot;
}

LStr FileExtLower(const char* name)
{
    u32 length = StrLen(name);
    u32 dot = FindFileExt(name);
    // Also covers the empty name, where both values are 0.
    if (dot >= length)
        return LStr();
    u32 end = length;
    // Stops after the dot, so "a.  " gives "". For "A.TXT  " the end moves from 7 to 5 and the
    // result is "txt".
    while (end > dot + 1 && name[end - 1] == ' ')
        --end;
    LStrBuilder b;
    for (u32 i = dot + 1; i < end; ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        b.AppendChar(c);
    }
    return FromSink(b);
}

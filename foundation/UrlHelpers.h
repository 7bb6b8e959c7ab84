#pragma once

// Helpers on the segments of URL paths: escaping, decoding, last segments, numbered names and
// name extensions. Pure text work, any thread; every text argument may be null (read as "").
//
// One file has one URL spelling only because every writer of a segment escapes it with
// EscapeUrlSegment: letters, digits and ! $ ' ( ) * + , - . _ stay, every other byte becomes
// "%XX" (upper-case hex), and the segments "." and ".." become "%2E" and "%2E%2E" so that
// relative resolution never takes a file name for a step up.

#include "foundation/LStr.h"
#include "foundation/LTextSink.h"
#include "foundation/LTypes.h"

// Appends the escaped segment ("a b/x" gives "a%20b%2Fx").
void EscapeUrlSegment(LTextSink& sink, const char* segment);
void EscapeUrlSegment(LTextSink& sink, const char* bytes, u32 length);

// Decodes one character at cursor and moves past it: "%" and two hex digits (either case) give
// that byte, anything else (a lone "%" too) the character itself. At the text's NUL it gives
// NUL and does not move.
char PercentDecodeChar(const char*& cursor);

// Nothing for an empty segment; otherwise "/" (unless the text so far ends with one) and the
// escaped segment.
void AppendUrlSegment(LTextSink& sink, const char* segment);

// Skips any run of "/", then decodes up to the next "/" or the end, where the cursor is left.
// The empty string at the end. The result may hold NUL bytes decoded from "%00".
LStr NextUrlSegment(const char*& cursor);

// The path before its last segment, "/" included ("/x/y/" gives "/x/" and the name "y"); the
// last segment is the one after the last "/" followed by something other than "/", so
// trailing "/" are ignored. With no such "/" the result is "" and the name is the text's first
// segment, decoded.
LStr SplitUrlPath(const char* path, LStr& name);

// The decoded last segment of the URL's path.
LStr UrlFileName(const char* url);
LStr UrlFileNameStr(const LStr& url);

// Replaces the URL's last segment by name (escaped as one segment and resolved against the
// URL). Nothing when both are empty.
void ResolveUrlPath(LStr& url, const char* name);

// Inserts the decimal number before the extension of the URL's last segment, or at its end
// when it has none: file:///D/x/a.txt with 2 gives file:///D/x/a2.txt.
void MakeNumberedUrl(LStr& url, i64 number);

// The offset of the "." that starts the extension of the name's last component (components
// separated by ":" or "\"), or the name's length when it has none. The last "." counts unless
// a space followed by something other than a space comes after it ("a.b x" has none, while
// "a.txt  " keeps ".txt  ").
u32 FindFileExt(const char* name);

// The extension without its "." and trailing spaces, ASCII letters in lower case; "" when
// there is none.
LStr FileExtLower(const char* name);

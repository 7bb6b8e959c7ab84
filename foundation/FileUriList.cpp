/*
 * Walks a URI list line by line and turns each local file URI into a POSIX path. Counting and
 * indexing share the same walk and parser, so the indexes below the count are exactly those that
 * find a file. The list is parsed again on every call, and nothing is kept between calls.
 */
#include "foundation/FileUriList.h"

#include "foundation/LStrBuilder.h"
#include "foundation/StrHelpers.h"
#include "foundation/UrlHelpers.h"

#include <cstring>

namespace {

// Calls visit(line, length) for each URI line of the list until it answers false.
template <class Visit>
void ForEachUriLine(const char* bytes, u32 size, Visit&& visit)
{
    u32 at = 0;
    while (at < size) {
        u32 end = at;
        while (end < size && bytes[end] != '\n')
            ++end;
        u32 stop = end;
        if (stop > at && bytes[stop - 1] == '\r')
            --stop;
        const bool uri = stop > at && bytes[at] != '#';
        if (uri && !visit(bytes + at, stop - at))
            return;
        // Steps over the line feed; a last line without one has been visited by now, and this ends
        // the loop.
        at = end + 1;
    }
}

}  // namespace

bool FileUriToPosixPath(const char* uri, u32 length, LStr& path)
{
    // Cleared first, so every failing return below leaves the path empty.
    path = LStr();
    // A raw NUL is refused here because the decoding loop below stops at one and would silently
    // shorten the name.
    if (!uri || length < 5 || std::memchr(uri, 0, length) ||
        !StrEqNoCase(LStr(uri, 5).CStr(), "file:"))
        return false;
    u32 at = 5;
    if (length - at >= 2 && uri[at] == '/' && uri[at + 1] == '/') {
        at += 2;
        u32 hostEnd = at;
        while (hostEnd < length && uri[hostEnd] != '/' && uri[hostEnd] != '?' &&
               uri[hostEnd] != '#')
            ++hostEnd;
        const LStr host(uri + at, hostEnd - at);
        if (!host.IsEmpty() && !StrEqNoCase(host.CStr(), "localhost"))
            return false;
        at = hostEnd;
    }
    u32 end = at;
    while (end < length && uri[end] != '?' && uri[end] != '#')
        ++end;
    if (end == at || uri[at] != '/')
        return false;
    // Each segment decoded on its own, so that an escaped "/" or NUL inside one is seen.
    LStrBuilder posix;
    u32 segment = at;
    while (segment < end) {
        while (segment < end && uri[segment] == '/')
            ++segment;
        u32 segmentEnd = segment;
        while (segmentEnd < end && uri[segmentEnd] != '/')
            ++segmentEnd;
        if (segmentEnd == segment)
            break;
        const LStr encoded(uri + segment, segmentEnd - segment);
        posix.AppendChar('/');
        // PercentDecodeChar moves the cursor past what it decoded, so "%20" is consumed as one
        // space.
        for (const char* cursor = encoded.CStr(); *cursor;) {
            const char c = PercentDecodeChar(cursor);
            if (c == '/' || c == 0)
                return false;
            posix.AppendChar(c);
        }
        segment = segmentEnd;
    }
    // A path of slashes alone has no segments and stands for the root folder.
    if (posix.Length() == 0)
        posix.AppendChar('/');
    if (posix.HasError())
        return false;
    path = LStr(posix.CStr(), posix.Length());
    return true;
}

u32 CountUriListFiles(const char* bytes, u32 size)
{
    u32 count = 0;
    if (!bytes)
        return 0;
    ForEachUriLine(bytes, size, [&count](const char* line, u32 length) {
        LStr path;
        if (FileUriToPosixPath(line, length, path))
            ++count;
        return true;
    });
    return count;
}

bool UriListFileAt(const char* bytes, u32 size, u32 index, LStr& path)
{
    path = LStr();
    if (!bytes)
        return false;
    bool found = false;
    u32 seen = 0;
    ForEachUriLine(bytes, size, [&](const char* line, u32 length) {
        LStr file;
        if (!FileUriToPosixPath(line, length, file))
            return true;
        // Only lines that name a file reach this count, so with a comment line and two files,
        // index 1 is the second file.
        if (seen++ != index)
            return true;
        path = file;
        found = true;
        return false;
    });
    return found;
}

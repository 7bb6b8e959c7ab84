/*
 * Splits a URL into its parts, joins them again and completes a relative reference from a base.
 * The constructor narrows a window over the text, cutting parts from its end and its front until
 * only the path remains. Resolving takes parts from the base in order and stops once the reference
 * supplies its own.
 */
#include "foundation/LURLParts.h"

#include "foundation/LArray.h"
#include "foundation/LStrBuilder.h"
#include "foundation/StrHelpers.h"

#include <cstring>

namespace {

bool IsSchemeChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '+' || c == '-' || c == '.';
}

// Cuts the text at the first c: what follows goes to part, the text keeps what precedes.
void SplitOff(const char* text, u32& length, char c, LStr& part)
{
    // The first c decides and later ones stay in the part: cutting "a?b?c" at '?' leaves "a" and
    // gives the part "b?c".
    const void* found = std::memchr(text, c, length);
    if (!found)
        return;
    u32 at = u32(static_cast<const char*>(found) - text);
    part = LStr(text + at + 1, length - at - 1);
    length = at;
}

// A kept path segment as offset and length into the merged text, which must stay unchanged until
// the result is built.
struct Segment {
    u32 mStart;
    u32 mLength;
};

// Removes "." and ".." segments from an absolute or relative path (see the class comment).
LStr RemoveDotSegments(const char* merged, u32 length)
{
    LArrayOf<Segment> kept;
    u32 i = 0;
    while (i < length) {
        while (i < length && merged[i] == '/')
            ++i;
        u32 start = i;
        while (i < length && merged[i] != '/')
            ++i;
        u32 n = i - start;
        if (n == 0 || (n == 1 && merged[start] == '.'))
            continue;
        if (n == 2 && merged[start] == '.' && merged[start + 1] == '.') {
            // With no segment left to remove, the ".." itself is dropped: "/a/../../g" gives "/g",
            // and a relative "../g" gives "g".
            if (kept.Count() > 0)
                kept.Remove(kept.Count() - 1, 1);
            continue;
        }
        kept.AppendOne(Segment{start, n});
    }
    LStrBuilder b;
    if (length > 0 && merged[0] == '/')
        b.AppendChar('/');
    for (u32 k = 0; k < kept.Count(); ++k) {
        if (k > 0)
            b.AppendChar('/');
        b.Append(merged + kept[k].mStart, kept[k].mLength);
    }
    return LStr(b.CStr(), b.Length());
}

} // namespace

LURLParts::LURLParts(const char* text)
{
    if (!text)
        return;
    u32 length = StrLen(text);
    SplitOff(text, length, '#', mFragment);

    u32 i = 0;
    while (i < length && IsSchemeChar(text[i]))
        ++i;
    // Without the colon, the characters passed over stay in the text, since they may begin a
    // relative path; a leading ':' makes no scheme either.
    if (i > 0 && i < length && text[i] == ':') {
        mScheme = LStr(text, i);
        text += i + 1;
        length -= i + 1;
    }

    if (length >= 2 && text[0] == '/' && text[1] == '/') {
        u32 end = 2;
        while (end < length && text[end] != '/')
            ++end;
        mNetLoc = LStr(text + 2, end - 2);
        text += end;
        length -= end;
    }

    // The query goes before the parameters because a ';' behind the '?' belongs to it: "p?x;y" has
    // the query "x;y" and no parameters.
    SplitOff(text, length, '?', mQuery);
    SplitOff(text, length, ';', mParams);
    mPath = LStr(text, length);
}

void LURLParts::Compose(LTextSink& sink) const
{
    if (!mScheme.IsEmpty()) {
        sink.Append(mScheme.CStr(), mScheme.Length());
        sink.Append(":", 1);
    }
    sink.Append("//", 2);
    sink.Append(mNetLoc.CStr(), mNetLoc.Length());
    if (mPath.CStr()[0] != '/')
        sink.Append("/", 1);
    sink.Append(mPath.CStr(), mPath.Length());
    if (!mParams.IsEmpty()) {
        sink.Append(";", 1);
        sink.Append(mParams.CStr(), mParams.Length());
    }
    if (!mQuery.IsEmpty()) {
        sink.Append("?", 1);
        sink.Append(mQuery.CStr(), mQuery.Length());
    }
    if (!mFragment.IsEmpty()) {
        sink.Append("#", 1);
        sink.Append(mFragment.CStr(), mFragment.Length());
    }
}

bool LURLParts::IsEmpty() const
{
    return mScheme.IsEmpty() && mNetLoc.IsEmpty() && mPath.IsEmpty() && mParams.IsEmpty() &&
           mQuery.IsEmpty() && mFragment.IsEmpty();
}

void LURLParts::ResolveAgainst(const LURLParts& base, bool keepWholeBasePath)
{
    if (base.IsEmpty() || !mScheme.IsEmpty())
        return;
    // Only a wholly empty reference takes the base's fragment; the steps below leave the
    // reference's own, even when it is empty.
    if (IsEmpty()) {
        *this = base;
        return;
    }
    mScheme = base.mScheme;
    if (!mNetLoc.IsEmpty())
        return;
    mNetLoc = base.mNetLoc;
    if (mPath.CStr()[0] == '/')
        return;
    if (!mPath.IsEmpty()) {
        LStrBuilder merged;
        const char* basePath = base.mPath.CStr();
        u32 baseLength = base.mPath.Length();
        if (keepWholeBasePath) {
            merged.Append(basePath, baseLength);
            if (baseLength == 0 || basePath[baseLength - 1] != '/')
                merged.AppendChar('/');
        } else {
            // Keeps the base path through its last slash: "/a/b" with the reference "c/../d"
            // merges to "/a/c/../d", which becomes "/a/d".
            const char* slash = std::strrchr(basePath, '/');
            if (slash)
                merged.Append(basePath, u32(slash - basePath) + 1);
        }
        merged.Append(mPath.CStr(), mPath.Length());
        mPath = RemoveDotSegments(merged.CStr(), merged.Length());
        return;
    }
    mPath = base.mPath;
    // The base's query is taken only along with its parameters: the reference ";x" keeps its own
    // parameters and an empty query.
    if (mParams.IsEmpty()) {
        mParams = base.mParams;
        if (mQuery.IsEmpty())
            mQuery = base.mQuery;
    }
}

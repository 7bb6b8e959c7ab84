/*
 * Converts between POSIX paths and volume URLs, and looks up volumes and the current folder. Both
 * directions split their text into a list of segments, resolve "." and ".." in it with
 * PushSegment, and join the list again: AppendJoined writes a POSIX path, VolumeUrlOf an escaped
 * URL. The platform's volume table tells which volume holds a path and where a volume is mounted.
 * Nothing is kept here between calls, and a failed lookup ends in an empty string or false.
 */
#include "foundation/VolumeUrl.h"

#include "foundation/FileOps.h"
#include "foundation/LStrArray.h"
#include "foundation/LStrBuilder.h"
#include "foundation/LURLParts.h"
#include "foundation/StrHelpers.h"
#include "foundation/UrlHelpers.h"

#include "platform/PlatformFileSystem.h"
#include "platform/PlatformVolumes.h"

#include <cstring>
#include <string>

namespace {

LStr FromSink(const LStrBuilder& b)
{
    return LStr(b.CStr(), b.Length());
}

bool IsDot(const LStr& s)
{
    return s.Length() == 1 && s.CStr()[0] == '.';
}

bool IsDotDot(const LStr& s)
{
    return s.Length() == 2 && s.CStr()[0] == '.' && s.CStr()[1] == '.';
}

// Adds one segment to a list of segments, resolving "." and ".." by the text; a ".." at the
// top is dropped, so the list never climbs above where it started.
void PushSegment(LStrArray& segments, const LStr& segment)
{
    // Empty segments are normal input: the splitting loops in PosixPathToVolumeUrl produce them
    // for a leading or trailing "/".
    if (segment.IsEmpty() || IsDot(segment))
        return;
    if (IsDotDot(segment)) {
        // Segments "a", "..", "..", "b" leave just "b": the first ".." removes "a", the second
        // finds nothing to remove.
        if (segments.Count() > 0)
            segments.RemoveAt(segments.Count() - 1);
        return;
    }
    segments.InsertAt(segments.Count(), segment);
}

// "/" and the segments joined by "/" (the POSIX path of a segment list below "/").
void AppendJoined(LStrBuilder& b, const LStrArray& segments, u32 from)
{
    for (u32 i = from; i < segments.Count(); ++i) {
        b.AppendChar('/');
        b.Append(segments.At(i).CStr(), segments.At(i).Length());
    }
    // Applies only when the builder holds nothing at all. After a mount point an empty list adds
    // nothing, so a volume's own folder gets no trailing "/".
    if (b.Length() == 0)
        b.AppendChar('/');
}

// Whether a decoded segment can be the name of a file: no "/" and no NUL inside.
bool IsNameable(const LStr& segment)
{
    // StrLen stops at the first NUL, so a shorter result than Length() reveals one inside.
    return StrLen(segment.CStr()) == segment.Length() && !std::strchr(segment.CStr(), '/');
}

LStr VolumeUrlOf(const char* volume, const LStrArray& segments, u32 from)
{
    // The first "from" segments are the mount point's folders, which the volume name replaces.
    // With no segments after them the URL ends at the volume name, without a "/".
    LStrBuilder b;
    b.AppendCStr("file:///");
    EscapeUrlSegment(b, volume);
    for (u32 i = from; i < segments.Count(); ++i)
        AppendUrlSegment(b, segments.At(i).CStr());
    return b.HasError() ? LStr() : FromSink(b);
}

} // namespace

LStr StartupVolumeName()
{
    return LStr(PlatformVolumeTable::kStartupVolumeName);
}

LStr PosixPathToVolumeUrl(const char* path)
{
    if (StrIsEmpty(path))
        return LStr();
    LStrArray segments;
    // The current folder's segments go in first, so that a leading ".." climbs from there:
    // "../b.txs" in /home/ann becomes /home/b.txs.
    if (path[0] != '/') {
        std::string cwd;
        if (PlatformCurrentFolder(cwd) != PlatformFsStatus::kOk || cwd.empty() || cwd[0] != '/')
            return LStr();
        // The current folder is a real path already, but resolve it the same way to be sure.
        const char* p = cwd.c_str();
        while (*p) {
            const char* start = p;
            while (*p && *p != '/')
                ++p;
            PushSegment(segments, LStr(start, u32(p - start)));
            while (*p == '/')
                ++p;
        }
    }
    // Nothing is decoded here: a POSIX name holds plain bytes, so "%20" in it is three characters
    // and becomes "%2520" in the URL.
    const char* p = path;
    while (*p) {
        while (*p == '/')
            ++p;
        const char* start = p;
        while (*p && *p != '/')
            ++p;
        PushSegment(segments, LStr(start, u32(p - start)));
    }
    LStrBuilder normalised;
    AppendJoined(normalised, segments, 0);
    std::string volume;
    // The table gets the resolved text, not the caller's spelling. The result counts the leading
    // segments that form the mount point: 3 for /media/ann/Stick/a.txs, which leaves "a.txs".
    size_t skip = PlatformVolumeTable::Current().VolumeOf(normalised.CStr(), volume);
    if (volume.empty())
        return LStr();
    return VolumeUrlOf(volume.c_str(), segments, u32(skip));
}

LStr VolumeUrlToPosixPath(const char* url)
{
    LURLParts parts(url);
    const char* cursor = parts.mPath.CStr();
    LStr volume = NextUrlSegment(cursor);
    // Checked before the lookup, which takes a C string and would see only the part before a NUL.
    if (volume.IsEmpty() || !IsNameable(volume))
        return LStr();
    std::string mountPoint;
    if (!PlatformVolumeTable::Current().MountPointOf(volume.CStr(), mountPoint))
        return LStr();
    LStrArray segments;
    for (;;) {
        LStr segment = NextUrlSegment(cursor);
        if (segment.IsEmpty())
            break;
        if (!IsNameable(segment))
            return LStr();
        PushSegment(segments, segment);
    }
    LStrBuilder b;
    // AppendJoined writes a "/" before each segment, so a mount point of "/" is left out to avoid
    // a double slash at the start.
    if (mountPoint != "/")
        b.Append(mountPoint.data(), u32(mountPoint.size()));
    AppendJoined(b, segments, 0);
    return b.HasError() ? LStr() : FromSink(b);
}

bool VolumeUrlToFSRef(const char* url, LStr& ref)
{
    // Cleared first, so every failure leaves it empty; url must therefore not point into ref's
    // text.
    ref = LStr();
    LStr path = VolumeUrlToPosixPath(url);
    std::string real;
    if (path.IsEmpty() || PlatformRealPath(path.CStr(), real) != PlatformFsStatus::kOk)
        return false;
    ref = LStr(real.data(), u32(real.size()));
    return !ref.IsEmpty();
}

LStr FSRefToVolumeUrl(const char* ref)
{
    // A relative text is refused here because PosixPathToVolumeUrl would complete it from the
    // current folder.
    if (StrIsEmpty(ref) || ref[0] != '/')
        return LStr();
    return PosixPathToVolumeUrl(ref);
}

LStr CurrentDirUrl()
{
    std::string cwd;
    if (PlatformCurrentFolder(cwd) != PlatformFsStatus::kOk)
        return LStr();
    return PosixPathToVolumeUrl(cwd.c_str());
}

bool VolumeExists(const char* name, LStr& mountPoint)
{
    mountPoint = LStr();
    std::string point;
    if (!PlatformVolumeTable::Current().MountPointOf(name, point))
        return false;
    PlatformItemInfo info;
    // An entry in the table is not enough: its mount point must also be found as a folder before
    // mountPoint is filled.
    if (PlatformStat(point.c_str(), info, true) != PlatformFsStatus::kOk ||
        info.mKind != PlatformItemKind::kFolder)
        return false;
    mountPoint = LStr(point.data(), u32(point.size()));
    return true;
}

bool MakeDirPath(const char* text, LStr& url, bool createParents)
{
    url = LStr();
    if (StrIsEmpty(text))
        return false;
    LStr path;
    if (text[0] != '/') {
        // A whole volume URL comes this way too, as it does not start with "/". Parsing it as a
        // URL keeps only its path for the steps below.
        LURLParts relative(text);
        LURLParts base(CurrentDirUrl().CStr());
        relative.ResolveAgainst(base, true);
        path = relative.mPath;
        // Without a current folder a relative path cannot be placed.
        if (path.CStr()[0] != '/')
            return false;
    } else {
        path = LStr(text);
    }

    LStrArray segments;
    const char* cursor = path.CStr();
    for (;;) {
        LStr segment = NextUrlSegment(cursor);
        if (segment.IsEmpty())
            break;
        PushSegment(segments, segment);
    }

    // A path inside a mounted volume's folder is on that volume (as /Volumes/X/... would be);
    // else a first segment naming a volume is the volume (a volume URL's path); else the path
    // is on the start-up volume.
    LStrBuilder joined;
    AppendJoined(joined, segments, 0);
    std::string name;
    u32 skip = u32(PlatformVolumeTable::Current().VolumeOf(joined.CStr(), name));
    LStr volume(name.c_str());
    LStr mountPoint;
    if (skip == 0) {
        volume = StartupVolumeName();
        if (segments.Count() > 0 && VolumeExists(segments.At(0).CStr(), mountPoint)) {
            volume = segments.At(0);
            skip = 1;
        }
    }

    LStrBuilder start;
    start.AppendCStr("file:///");
    EscapeUrlSegment(start, volume.CStr());
    LStr current = FromSink(start);
    bool ok = !start.HasError();
    for (u32 i = skip; i < segments.Count(); ++i) {
        // The folder is made before the next segment is joined, so the last segment is never
        // created. For a/b/c the calls are for the volume, a and a/b. The result is not looked at,
        // so a folder that exists already does not stop the loop.
        if (createParents) {
            LFileResult made;
            CreateFolder(made, current.CStr(), 0);
        }
        LJoinResult joinedUrl = JoinUrlPath(current.CStr(), segments.At(i).CStr());
        // The first failure sticks, but the loop goes on and url is set even then; callers may use
        // it only when the result is true.
        ok = ok && joinedUrl.mStatus == 0;
        current = joinedUrl.mPath;
    }
    url = current;
    return ok;
}

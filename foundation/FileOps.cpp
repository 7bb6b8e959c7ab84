#include "foundation/FileOps.h"

#include "foundation/LStrBuilder.h"
#include "foundation/LSysEnv.h"
#include "foundation/UrlHelpers.h"
#include "foundation/VolumeUrl.h"

#include "platform/PlatformBundleVersion.h"
#include "platform/PlatformFileSystem.h"
#include "platform/PlatformUserFolders.h"

#include <string>

namespace {

using Fs = PlatformFsStatus;

constexpr u32 kDone = 0;
constexpr u32 kOtherError = 1;
constexpr u32 kBadPath = 2;
constexpr u32 kTaken = 3; // exists already, or a link's target is missing

// Errors that say the path cannot lead to an item: a folder on the way is missing or is no
// folder, the name is not possible, or links loop.
bool IsBadPath(Fs status)
{
    return status == Fs::kNotFound || status == Fs::kNotFolder || status == Fs::kBadName ||
           status == Fs::kLoop;
}

bool IsFolderAt(const char* path)
{
    PlatformItemInfo info;
    return PlatformStat(path, info, true) == Fs::kOk && info.mKind == PlatformItemKind::kFolder;
}

// The status of a create call that did not report an existing name (or did, in mode 1).
u32 CreateStatus(Fs status)
{
    if (status == Fs::kOk)
        return kDone;
    if (status == Fs::kExists)
        return kTaken;
    return IsBadPath(status) ? kBadPath : kOtherError;
}

// The item at url itself (a final link not followed): kDone with its POSIX path and info, else
// the status to report.
u32 StatUrl(const char* url, LStr& path, PlatformItemInfo& info)
{
    path = VolumeUrlToPosixPath(url);
    if (path.IsEmpty())
        return kBadPath;
    Fs status = PlatformStat(path.CStr(), info, false);
    if (status != Fs::kOk)
        return IsBadPath(status) ? kBadPath : kOtherError;
    return kDone;
}

// Runs create on the URL, and in mode 2 on numbered forms of it while the name is taken;
// acceptExisting decides mode 0's answer for an existing item at the POSIX path.
template <class Create, class AcceptExisting>
void CreateItem(LFileResult& result, const char* url, u32 mode, Create create,
                AcceptExisting acceptExisting)
{
    result.mStatus = kDone;
    result.mFlag = 0;
    result.mPath = LStr(url);
    const LStr original = result.mPath;
    for (i64 n = 2;; ++n) {
        LStr path = VolumeUrlToPosixPath(result.mPath.CStr());
        Fs status = path.IsEmpty() ? Fs::kBadName : create(path.CStr());
        if (status == Fs::kExists && mode == 2) {
            result.mPath = original;
            MakeNumberedUrl(result.mPath, n);
            continue;
        }
        if (status == Fs::kExists && mode == 0)
            result.mStatus = acceptExisting(path.CStr()) ? kDone : kTaken;
        else
            result.mStatus = CreateStatus(status);
        return;
    }
}

} // namespace

LJoinResult JoinUrlPath(const char* base, const char* name)
{
    LStrBuilder b;
    b.AppendCStr(base);
    AppendUrlSegment(b, name);
    LJoinResult result;
    if (b.HasError()) {
        result.mStatus = kOtherError;
        return result;
    }
    result.mPath = LStr(b.CStr(), b.Length());
    return result;
}

void CreateFileUnique(LFileResult& result, const char* url, u32 mode, bool privateFile)
{
    auto create = [privateFile](const char* path) { return PlatformCreateFile(path, privateFile); };
    // An existing file is accepted, and so is an item that cannot be examined; a folder is not.
    CreateItem(result, url, mode, create, [](const char* path) { return !IsFolderAt(path); });
}

void CreateFolder(LFileResult& result, const char* url, u32 mode)
{
    auto create = [](const char* path) { return PlatformMakeFolder(path); };
    CreateItem(result, url, mode, create, [](const char* path) { return IsFolderAt(path); });
}

void DeleteFile(LFileResult& result, const char* url)
{
    result.mFlag = 0;
    result.mPath = LStr(url);
    LStr path;
    PlatformItemInfo info;
    if (u32 status = StatUrl(url, path, info); status != kDone) {
        result.mStatus = status;
        return;
    }
    if (info.mKind == PlatformItemKind::kFolder) {
        result.mStatus = kOtherError;
        return;
    }
    Fs status = PlatformUnlink(path.CStr());
    result.mStatus = status == Fs::kOk ? kDone : IsBadPath(status) ? kBadPath : kOtherError;
}

void ResolveAliasFile(LAliasResult& result, const char* url)
{
    result.mStatus = kDone;
    result.mFlag = 0;
    result.mPath = LStr(url);
    if ((gSysEnv.mAliasAnswer & 1) == 0)
        return;
    LStr path;
    PlatformItemInfo info;
    if (u32 status = StatUrl(url, path, info); status != kDone) {
        result.mStatus = status;
        return;
    }
    bool isLink = info.mKind == PlatformItemKind::kLink;
    std::string target;
    Fs status = PlatformRealPath(path.CStr(), target);
    if (status != Fs::kOk) {
        // Only a link can have a missing target; a loop of links is some other error.
        result.mStatus = isLink && (status == Fs::kNotFound || status == Fs::kNotFolder)
                             ? kTaken
                             : kOtherError;
        return;
    }
    LStr targetUrl = PosixPathToVolumeUrl(target.c_str());
    if (targetUrl.IsEmpty()) {
        result.mStatus = kOtherError;
        return;
    }
    result.mPath = targetUrl;
    result.mFlag = isLink ? 1 : 0;
}

LStr UserTempFolderUrl()
{
    std::string path;
    if (!PlatformGetUserFolder(PlatformUserFolder::kTemporary, path))
        return LStr();
    return PosixPathToVolumeUrl(path.c_str());
}

LStr DocumentsFolderUrl()
{
    std::string path;
    if (!PlatformGetUserFolder(PlatformUserFolder::kDocuments, path))
        return LStr();
    return PosixPathToVolumeUrl(path.c_str());
}

void GetBundleVersion(LBundleVersion& record, const char* bundleUrl)
{
    record.mVersion = LStr();
    LStr path = VolumeUrlToPosixPath(bundleUrl);
    std::string version;
    if (path.IsEmpty() || !PlatformBundleVersion(path.CStr(), version))
        return;
    record.mVersion = LStr(version.data(), u32(version.size()));
}

LStr GetBundleVersionText(const LBundleVersion& record)
{
    return record.mVersion;
}

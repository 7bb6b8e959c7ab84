#pragma once

// Operations on files and folders named by volume URLs (foundation/VolumeUrl.h). Each one
// reports a small status code; platform error numbers never come out:
//   0 done;
//   1 other error (no permission, read-only file system, ...);
//   2 bad path, or the folder on the way or the volume is not there;
//   3 the item exists already (creating), or the link's target is not there (resolving).
//
// Create modes of CreateFileUnique and CreateFolder:
//   0 accept an existing item of the right kind (status 0), 3 for one of the other kind;
//   1 the item must be new: 3 when the name is taken;
//   2 numbered: when the name is taken, "a.txt" is tried as "a2.txt", "a3.txt" ... and the
//     result's path is the name that was created.
// Files are created exclusively: whatever has the name already (a symbolic link too) counts as
// taken and is never followed or opened.
//
// Every function may be called from any thread; ResolveAliasFile reads gSysEnv, which is
// filled before other threads start.

#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class LFileResult {
public:
    LFileResult() = default;
    virtual ~LFileResult() = default;

    u32 mStatus = 0;
    u8 mFlag = 0;
    LStr mPath; // a volume URL
};

// The flag tells that the item was a link (an alias).
class LAliasResult : public LFileResult {
};

struct LJoinResult {
    u32 mStatus = 0;
    LStr mPath;
};

// Status 0 and base + "/" + the escaped name (AppendUrlSegment); 1 when out of memory.
LJoinResult JoinUrlPath(const char* base, const char* name);

// Creates an empty file; see the create modes above. privateFile: mode exactly 0600 (else
// 0666 less the umask).
void CreateFileUnique(LFileResult& result, const char* url, u32 mode, bool privateFile = false);
// Creates a folder (0777 less the umask); see the create modes above.
void CreateFolder(LFileResult& result, const char* url, u32 mode);

// Deletes a file or a symbolic link (never what it points to): 0 done; 2 when nothing is
// there; 1 for a folder, which is left alone, and for any other failure.
void DeleteFile(LFileResult& result, const char* url);

// Resolves symbolic links (aliases) when the system resolves links (gSysEnv, LSysEnv.h):
// status 0 with the target's canonical volume URL as path and the flag set when the item was a
// link (the item's own canonical URL and flag 0 when it was not); 3 when a link's target is not
// there; 2 when the item itself or its folder or volume is not there; 1 otherwise. Without
// link support: status 0, flag 0 and the URL unchanged.
void ResolveAliasFile(LAliasResult& result, const char* url);

// The user's private temporary folder (made when missing, mode 0700; see
// platform/PlatformUserFolders.h) as a volume URL; "" when no safe one can be had.
LStr UserTempFolderUrl();
// The user's documents folder as a volume URL; "" when there is no home folder.
LStr DocumentsFolderUrl();

// The version of an application bundle; empty at first.
struct LBundleVersion {
    LStr mVersion;
};

// The version of the bundle at the URL: on Linux the running program's own version when the URL
// names its executable or the folder that holds it (platform/PlatformBundleVersion.h); empty
// for anything else.
void GetBundleVersion(LBundleVersion& record, const char* bundleUrl);
LStr GetBundleVersionText(const LBundleVersion& record);

/*
 * Looks up the standard folders in the constructor and turns the path of each existing folder into
 * a volume URL. The helpers answer with an empty string for a folder that is not there, and the
 * constructor's last loop takes that as the sign to store the base path. Folder hands out these
 * stored values, so a folder made or removed later does not change its slot.
 */
#include "framework/LSpecialFolders.h"

#include "foundation/FileOps.h"
#include "foundation/VolumeUrl.h"
#include "platform/PlatformFileSystem.h"
#include "platform/PlatformUserFolders.h"

#include <string>

LSpecialFolders* gSpecialFolders = nullptr;

namespace {

bool IsFolder(const std::string& path)
{
    PlatformItemInfo info;
    return !path.empty() && PlatformStat(path.c_str(), info, true) == PlatformFsStatus::kOk &&
           info.mKind == PlatformItemKind::kFolder;
}

// The volume URL of a folder that is there; "" when it is not.
LStr FolderUrl(const std::string& path)
{
    return IsFolder(path) ? PosixPathToVolumeUrl(path.c_str()) : LStr();
}

LStr UserFolderUrl(PlatformUserFolder which, const char* below = "")
{
    std::string path;
    if (!PlatformGetUserFolder(which, path))
        return LStr();
    return FolderUrl(path + below);
}

}  // namespace

LSpecialFolders::LSpecialFolders(const char* base)
{
    // Without a base the temporary folder stands in; if that is empty too, slots can stay empty.
    const LStr basePath = base ? LStr(base) : UserTempFolderUrl();
    mFolders[kDesktop] = UserFolderUrl(PlatformUserFolder::kHome, "/Desktop");
    mFolders[kTemporary] = UserTempFolderUrl();
    mFolders[kSystem] = FolderUrl("/");
    mFolders[kApplications] = FolderUrl("/usr/bin");
    mFolders[kHome] = UserFolderUrl(PlatformUserFolder::kHome);
    mFolders[kDocuments] = DocumentsFolderUrl();
    mFolders[kAppSupport] = UserFolderUrl(PlatformUserFolder::kData);
    mFolders[kTrash] = UserFolderUrl(PlatformUserFolder::kData, "/Trash");
    for (LStr& folder : mFolders) {
        if (folder.IsEmpty())
            folder = basePath;
    }
}

const LStr& LSpecialFolders::Folder(u32 slot) const
{
    // Static, so the reference returned for a slot past the end stays valid after the call.
    static const LStr noFolder;
    return slot < kSlotCount ? mFolders[slot] : noFolder;
}

LStr LSpecialFolders::SystemVolumeName() const
{
    LStr mountPoint;
    const LStr name = StartupVolumeName();
    return VolumeExists(name.CStr(), mountPoint) ? name : LStr();
}

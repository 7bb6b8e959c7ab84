/*
 * Resolves a volume URL to a POSIX path and records whether the item, or a folder's first entry,
 * exists. Open starts from status 3 and an empty item, so each early return reports a missing
 * item. In folder mode the reader stays held until the next Open or destruction.
 */
#include "foundation/LDirEnum.h"

#include "foundation/LStrBuilder.h"
#include "foundation/VolumeUrl.h"

#include "platform/PlatformFileSystem.h"

#include <new>
#include <string>

LDirEnum::LDirEnum()
    : mStatus(3), mReader(nullptr)
{
}

LDirEnum::~LDirEnum()
{
    delete mReader;
}

void LDirEnum::Open(const char* url, bool folderMode)
{
    delete mReader;
    mReader = nullptr;
    mItem = LStr();
    mStatus = 3;
    LStr path = VolumeUrlToPosixPath(url);
    if (path.IsEmpty())
        return;
    if (!folderMode) {
        PlatformItemInfo info;
        if (PlatformStat(path.CStr(), info, true) == PlatformFsStatus::kOk) {
            mItem = path;
            mStatus = 0;
        }
        return;
    }
    mReader = new (std::nothrow) PlatformFolderReader;
    if (!mReader || mReader->Open(path.CStr()) != PlatformFsStatus::kOk)
        return;
    std::string name;
    if (!mReader->Next(name))
        return;
    LStrBuilder item;
    item.Append(path.CStr(), path.Length());
    // The root path already ends in a slash: "/" and "a" give "/a", while "/b" and "a" give
    // "/b/a".
    if (path.Length() > 1)
        item.AppendChar('/');
    item.Append(name.data(), u32(name.size()));
    if (item.HasError())
        return;
    mItem = LStr(item.CStr(), item.Length());
    mStatus = 0;
}

bool LDirEnum::IsDirectory() const
{
    if (mItem.IsEmpty())
        return false;
    // The item is examined afresh on each call, so the answer can change after Open.
    PlatformItemInfo info;
    return PlatformStat(mItem.CStr(), info, true) == PlatformFsStatus::kOk &&
           info.mKind == PlatformItemKind::kFolder;
}

LFileItem::LFileItem(const char* path, u32 mode)
    : mMode(mode), mPath(path)
{
    // Any mode other than 1 opens as a file.
    Open(path, mode == 1);
}

/*
 * Keeps the open files in a table of counted memory blocks indexed by reference number, plus one
 * current number that lookups read. Opening fills a new block aside and puts it in the table only
 * on success. A lookup returns a handle that also counts the block, so closing or replacing a
 * table entry does not take the bytes from under handles already given out.
 */
#include "framework/LResFiles.h"

#include "foundation/LStr.h"
#include "platform/PlatformResFile.h"
#include "platform/PlatformResFileFormat.h"
#include "platform/PlatformResourcePath.h"

#include <cstring>
#include <new>
#include <string>

namespace {

// The memory of one open file; handles keep it alive.
class ResFileMemory final : public LRefCounted {
public:
    PlatformResFile mFile;
};

LRefOf<ResFileMemory> sFiles[kMaxResFiles]; // counted
i32 sCurrent = kNoResFile;

bool IsValidRefNum(i32 refNum)
{
    return refNum >= 0 && refNum < kMaxResFiles;
}

i32 MapResult(int32_t result)
{
    switch (result) {
    case kPlatformResFileOk: return kResFileOk;
    case kPlatformResFileMissing: return kResFileMissing;
    case kPlatformResFileDamaged: return kResFileDamaged;
    default: return kResFileFailed;
    }
}

// Opens with open(file) and installs the file under refNum on success.
template <class OpenFn>
i32 Install(i32 refNum, OpenFn open)
{
    if (!IsValidRefNum(refNum))
        return kResFileFailed;
    LRefOf<ResFileMemory> memory(new (std::nothrow) ResFileMemory);
    if (!memory)
        return kResFileFailed;
    // The block is not in the table yet, so a failed open leaves both the old file and sCurrent
    // untouched.
    i32 result = MapResult(open(memory->mFile));
    if (result != kResFileOk)
        return result;
    sFiles[refNum].Assign(memory.Get());
    sCurrent = refNum;
    return kResFileOk;
}

} // namespace

i32 OpenResFile(const char* path, i32 refNum)
{
    return Install(refNum, [path](PlatformResFile& file) { return file.Open(path); });
}

i32 OpenResFileBytes(const void* bytes, u32 size, i32 refNum)
{
    return Install(refNum,
                   [bytes, size](PlatformResFile& file) { return file.OpenBytes(bytes, size); });
}

i32 FindAndOpenResFile(const char* fileName, i32 refNum, LStr& path)
{
    std::string found;
    bool exists = PlatformFindResourceFile(fileName, found);
    path.InitBytes(found.data(), u32(found.size()));
    if (!exists)
        return kResFileMissing;
    return OpenResFile(found.c_str(), refNum);
}

void CloseResFile(i32 refNum)
{
    if (!IsValidRefNum(refNum))
        return;
    sFiles[refNum].Release();
    // Closing a file that is not current keeps the selection: with 1 current, closing 0 leaves 1
    // current.
    if (sCurrent == refNum)
        sCurrent = kNoResFile;
}

bool IsResFileOpen(i32 refNum)
{
    return IsValidRefNum(refNum) && sFiles[refNum];
}

i32 CurrentResFile()
{
    return sCurrent;
}

void SelectResFile(i32 refNum)
{
    // Stored unchecked, so that a caller can put back a saved kNoResFile.
    sCurrent = refNum;
}

LResHandle GetResourceHandle(u32 type, const LResId& id, u32* size)
{
    if (size)
        *size = 0;
    // The range test comes first, because kNoResFile (-1) would index outside sFiles.
    if (!IsValidRefNum(sCurrent) || !sFiles[sCurrent])
        return LResHandle();
    ResFileMemory* memory = sFiles[sCurrent].Get();
    PlatformResEntry entry;
    bool found;
    // A name decides alone: when it is too long or not found, mNumber is not tried, even if the
    // identifier carries both.
    if (id.mName) {
        size_t length = std::strlen(id.mName);
        found = length <= kResMaxNameLength && memory->mFile.FindNamed(type, id.mName, length, entry);
    } else {
        found = memory->mFile.Find(type, id.mNumber, entry);
    }
    if (!found)
        return LResHandle();
    if (size)
        *size = entry.mSize;
    return LResHandle(memory, entry.mData, entry.mSize);
}

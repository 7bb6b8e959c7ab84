/*
 * Builds a file URL in a folder and, in the timed variant, creates the file there; the destructor
 * deletes only a file that mCreated marks as this object's own.
 */
#include "foundation/LTempFile.h"

#include "foundation/FileOps.h"
#include "foundation/LTicks.h"
#include "foundation/UrlHelpers.h"

LTempFile::LTempFile(const char* name, const char* folderUrl)
    : mFailed(0), mCreated(0)
{
    LStr folder = folderUrl ? LStr(folderUrl) : UserTempFolderUrl();
    if (!folder.IsEmpty())
        mPath = JoinUrlPath(folder.CStr(), name).mPath;
}

LTempFile::~LTempFile()
{
    if (mCreated) {
        LFileResult result;
        DeleteFile(result, mPath.CStr());
    }
}

LTimedTempFile::LTimedTempFile(const char* name, const char* folderUrl)
    : LTempFile(name, folderUrl)
{
    if (mPath.IsEmpty()) {
        mFailed = 1;
        return;
    }
    MakeNumberedUrl(mPath, GetTicks());
    LFileResult result;
    CreateFileUnique(result, mPath.CStr(), 2, true);
    if (result.mStatus == 0) {
        // Creation may have settled on a further numbered name, so the path must follow it, or the
        // destructor would delete the wrong item.
        mPath = result.mPath;
        mCreated = 1;
    } else {
        mFailed = 1;
    }
}

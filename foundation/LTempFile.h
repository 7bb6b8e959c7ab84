#pragma once

// Temporary files that delete themselves.
//
// LTempFile only names the file: the name in the given folder, or in the user's private
// temporary folder (FileOps.h UserTempFolderUrl) when none is given. LTimedTempFile also
// creates it, exclusively and with mode 0600, under the name with the tick count inserted
// before the extension ("undo" becomes "undo81234567"), numbered further when that name is
// taken ("undo812345672"); an item already there, a symbolic link included, is never opened or
// reused. The file lives until the object is destroyed. Not shared between threads.

#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class LTempFile {
public:
    // folderUrl: a volume URL, or null for the user's temporary folder.
    LTempFile(const char* name, const char* folderUrl);
    LTempFile(const LTempFile&) = delete;
    LTempFile& operator=(const LTempFile&) = delete;
    // Deletes the file when this object created it.
    virtual ~LTempFile();

    bool Failed() const { return mFailed != 0; }
    bool Created() const { return mCreated != 0; }
    // The file's volume URL; "" when the folder could not be had.
    const LStr& Path() const { return mPath; }

protected:
    u8 mFailed;
    u8 mCreated;
    LStr mPath;
};

class LTimedTempFile : public LTempFile {
public:
    // Creates the file; on failure Failed() is true and nothing will be deleted.
    LTimedTempFile(const char* name, const char* folderUrl);
};

#pragma once

// Tests whether an item or a folder's first item is there, and what kind it is.
//
// Folder mode opens a reader on the folder and stands on its first item (status 0), or reports
// status 3 when the folder cannot be read or is empty; file mode stands on the item itself
// when it can be reached (symbolic links followed), else status 3. Not shared between threads.

#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class PlatformFolderReader;

class LDirEnum {
public:
    LDirEnum();
    LDirEnum(const LDirEnum&) = delete;
    LDirEnum& operator=(const LDirEnum&) = delete;
    virtual ~LDirEnum();

    // Drops what was held, then opens the URL (a volume URL) in folder or file mode.
    void Open(const char* url, bool folderMode);
    // Whether the current item is a folder (links followed); false when there is none.
    bool IsDirectory() const;

    u32 Status() const { return mStatus; } // 0 found, 3 missing or empty

protected:
    u32 mStatus;
    PlatformFolderReader* mReader; // owned; open in folder mode
    LStr mItem;                    // POSIX path of the current item; "" when none
};

// One item named by a volume URL, opened at construction (mode 0 file, 1 folder).
class LFileItem : public LDirEnum {
public:
    LFileItem(const char* path, u32 mode);

    u32 Mode() const { return mMode; }
    const LStr& Path() const { return mPath; }

private:
    u32 mMode;
    LStr mPath;
};

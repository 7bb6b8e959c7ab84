#pragma once

// The user's standard folders as volume URLs, looked up once at start-up (gSpecialFolders).
// Linux has no folder of each kind the system names; each slot holds the nearest one:
//
//   0 kDesktop       the desktop: $HOME/Desktop
//   1 kTemporary     the private temporary folder (platform/PlatformUserFolders.h), where the
//                    undo files live
//   2 kSystem        the system folder: the root folder "/"
//   3 kApplications  the programs: /usr/bin
//   4 kHome          the user's home folder
//   5 kDocuments     the documents folder (the default folder of new documents)
//   6 kAppSupport    the user's data folder ($XDG_DATA_HOME, ~/.local/share)
//   7 kTrash         the user's trash ($XDG_DATA_HOME/Trash)
//
// A slot whose folder is not there holds the base path instead. Only the temporary folder is
// made when missing. Main thread only.

#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class LSpecialFolders {
public:
    enum Slot : u32 {
        kDesktop,
        kTemporary,
        kSystem,
        kApplications,
        kHome,
        kDocuments,
        kAppSupport,
        kTrash,
        kSlotCount
    };

    // base: the volume URL that stands in for a folder that is not there (start-up gives the
    // bundle location); null: the temporary folder, else "".
    explicit LSpecialFolders(const char* base);

    // The folder of a slot; "" past the last slot.
    const LStr& Folder(u32 slot) const;
    // The name of the volume that holds the system folder; "" when it cannot be found.
    LStr SystemVolumeName() const;

private:
    LStr mFolders[kSlotCount];
};

// The special folders while they exist (start-up makes them), else null.
extern LSpecialFolders* gSpecialFolders;

#pragma once

// Reading and writing set files (the YTXS DSGN root as one chunk tree).
//
// Reading takes the whole file into memory first and reads the root from there: a file whose
// top chunk is not a set is refused untouched, a cut or inconsistent one is damaged (what was
// read stays in the holder, so the caller must drop it), and a set whose chunks are all
// unknown reads as a complete, empty set.
//
// Writing is atomic: the tree goes to a new file beside the target (created exclusively under
// a name nobody else uses), every write checked, synced, given the old file's permission bits,
// then renamed over the target. A target that is a symbolic link is written through to the
// file the link names, and the link stays. On any failure the temporary file is removed and
// the old file is left as it was.
//
// Paths are volume URLs. Main thread only (reading edits the record tree).

#include "document/Forward.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

enum class CSetFileResult : u8 {
    kOk,
    kNotSet,          // the top chunk is no set
    kDamaged,         // cut short or inconsistent
    kReadFailed,      // the file could not be read
    kNotFound,        // the file, or the folder it should go in, does not exist
    kOpenFailed,      // the file exists but could not be opened
    kFolderReadOnly,  // no new file could be made in the folder
    kWriteFailed,     // a write or the sync failed (a full disk)
    kReplaceFailed,   // the new file could not take the old one's place
};

CSetFileResult ReadSetFile(const LStr& url, CRecordRoot& holder);
CSetFileResult WriteSetFile(const LStr& url, const CRecord* root);

// The index of the reason's text in the 'CST#' list "TXSDOC"; 0 for kOk.
u32 SetFileReasonIndex(CSetFileResult result);

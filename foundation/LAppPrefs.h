#pragma once

// The preference store of an application: the dictionary tree under the key "prefs" of the
// application's preference file (platform/PlatformPrefsFile.h: a JSON file in the XDG config
// folder), opened for reading or for writing.
//
// A read-only open reads the stored tree; when there is none, the root node has no dictionary
// and every lookup fails. A writable open works on its own copy of the tree (an empty one when
// nothing is stored) that Close writes back, with the file's other keys as they were. A
// damaged or unreadable file is set aside by the open and reads as no tree (the file layer
// reports it once on standard error).
//
//     LAppPrefs prefs("", kPrefsWritable);
//     {
//         LPropNode view(prefs.Root(), "vwpf");
//         view.SetString("font", "Sans");
//     } // children go before Close
//     if (!prefs.Close()) ...  // the old file is kept
//
// Made and used by one thread at a time.

#include "foundation/LCFDictPrefs.h"
#include "foundation/LPrefDict.h"
#include "foundation/LTypes.h"

#include <string>

class LAppPrefs {
public:
    // Opens the store of the application called identifier ("" or null for this
    // application's own) with mode kPrefsReadOnly or kPrefsWritable.
    LAppPrefs(const char* identifier, u32 mode);
    // Closes when Close was not called (a failure is then not reported).
    ~LAppPrefs();
    LAppPrefs(const LAppPrefs&) = delete;
    LAppPrefs& operator=(const LAppPrefs&) = delete;

    // The root node of the tree. After Close it answers as a read-only node without tree;
    // children opened before stay readable until they go.
    LPropNode& Root() { return mRootNode; }
    bool IsWritable() const { return mWritable; }

    // A writable open stores its tree and then drops it: false when the tree could not be
    // stored (the file as it was stays in place, or the file is a damaged one that could not
    // be set aside, which is never written over). A read-only open writes nothing and gives
    // true. Later calls do nothing and give the first result.
    bool Close();

private:
    struct Opened;
    static Opened OpenStore(const char* identifier, bool writable);
    LAppPrefs(Opened&& opened, bool writable);

    std::string mPath;          // the preference file; "" when it cannot be found
    LPrefDict* mFile = nullptr; // one count owned: the file's top dictionary; null when read-only
                                // and nothing was found
    LCFDictPrefs mRootNode;     // on the "prefs" dictionary of mFile
    bool mWritable = false;
    bool mMayWrite = false;     // false when the file may not be replaced
    bool mClosed = false;
    bool mCloseResult = true;
};

#pragma once

// The preference record tree and the preference store (foundation/LAppPrefs.h): the tree is
// read once at start and written back at quit, every named field as the record binding keeps
// it (document/PrefBinding.h). Main thread only.

#include "document/Forward.h"
#include "foundation/LStr.h"

struct LPrefsRecordBinding {
    CRecordRoot* mHolder = nullptr; // not owned
    LStr mStoreName;                // "" means this application's own store
};

// Opens the store read-only, reads the tree into the holder's record, publishes the holder in
// the global slot (when not null) and closes the store. The binding keeps holder and name.
void LoadPrefsRecord(LPrefsRecordBinding& binding, CRecordRoot* holder, const LStr& storeName,
                     CRecordRoot** globalSlot);
// Opens the store writable, writes the tree, closes it (which stores the file) and clears the
// binding's name. False when the file could not be stored (the old one stays) or there is no
// holder.
bool SavePrefsRecord(LPrefsRecordBinding& binding);

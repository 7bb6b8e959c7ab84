#pragma once

// The application preferences, family YTXS: the preference record PREF and its document
// references PRDC. The preference record's own fields are quiet: changes mark the holder but
// send no notices.

#include "document/Forward.h"
#include "document/RecordFamilies.h"
#include "foundation/LTypes.h"

constexpr u32 kKindPREF = FourCC("PREF");
constexpr u32 kKindPRDC = FourCC("PRDC");

// Fields of PREF.
enum CPrefField : u8 {
    kPrefOpenFolder = 0, // 'Dlst' string, quiet: folder last used by the Open panel
    kPrefView = 1,       // 'vwpf' YUND/PRMS, quiet: view preferences
    kPrefMenuKeys = 2,   // 'mnky' YUND/PRMT, quiet: user menu keys (columns "cmd", "key")
    kPrefDocuments = 3,  // 'Ddcs' list of PRDC, quiet: document references
    kPrefMisc = 4,       // 'misc' YUND/PRMS, quiet: other named values
};

// Fields of PRDC.
enum CPrefDocField : u8 {
    kPrefDocOpen = 0,       // 'Dopn' u8, quiet: the document was open at quit
    kPrefDocPath = 1,       // 'Dspc' string: document path
    kPrefDocWindow = 2,     // 'wplc' i32 array, quiet: set window (left, top, right, bottom)
    kPrefDocMisc = 3,       // 'misc' YUND/PRMS, quiet: per-document named values
    kPrefDocPartValues = 4, // 'phct' YTVX/PROG: current per-part values by part id
};

// A new preference record with defaults, or null.
CRecord* NewPrefRecord();

void RegisterPrefRecordClasses();

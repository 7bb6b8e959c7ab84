#pragma once

// The device preference record PRFS, family YTVX.

#include "document/Forward.h"
#include "document/RecordFamilies.h"
#include "foundation/LTypes.h"

constexpr u32 kKindPRFS = FourCC("PRFS");

// Field of PRFS.
enum CPrfsField : u8 {
    kPrfsMisc = 0, // 'misc' YUND/PRMS: named values ("midich" 0 to 15)
};

// A new PRFS with an empty parameter list, or null.
CRecord* NewPrfsRecord();

void RegisterPrfsRecordClass();

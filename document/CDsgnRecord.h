#pragma once

// The saved document root DSGN, family YTXS: the set and the program list. A new one holds a
// TVXS with a CNFG (2 graphs), empty lists and an empty 'misc' parameter list, and a PRGS with
// no programs.

#include "document/Forward.h"
#include "document/RecordFamilies.h"
#include "foundation/LTypes.h"

constexpr u32 kKindDSGN = FourCC("DSGN");

// Fields of DSGN.
enum CDsgnField : u8 {
    kDsgnSet = 0,      // 'tvxs' YTVX/TVXS
    kDsgnPrograms = 1, // 'prgs' YTVX/PRGS
};

// A new document root with defaults, or null.
CRecord* NewDsgnRecord();

void RegisterDsgnRecordClass();

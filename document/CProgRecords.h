#pragma once

// Programs, family YTVX: the program list (PRGS), programs (PROG) and their per-part values
// (PRPR), kept sorted by part id.

#include "document/Forward.h"
#include "document/RecordFamilies.h"
#include "foundation/LTypes.h"

constexpr u32 kKindPRGS = FourCC("PRGS");
constexpr u32 kKindPROG = FourCC("PROG");
constexpr u32 kKindPRPR = FourCC("PRPR");

// Field of PRGS.
enum CProgListField : u8 {
    kProgListItems = 0, // 'prgs' list of PROG
};

// Fields of PROG.
enum CProgField : u8 {
    kProgName = 0,   // 'name' string
    kProgValues = 1, // 'prms' list of PRPR, sorted by part id
};

// Fields of PRPR.
enum CProgValueField : u8 {
    kProgValuePart = 0,  // 'ptid' u32: part id
    kProgValueValue = 1, // 'valu' u32: an integer, or the bits of a float
};

// A new PROG with no values, or null.
CRecord* NewProgRecord();

void RegisterProgRecordClasses();

#pragma once

// Function-switch state, family YTVX, a run-time record that is never saved (every field is
// unnamed).

#include "document/Forward.h"
#include "document/RecordFamilies.h"
#include "foundation/LTypes.h"

constexpr u32 kKindFNCS = FourCC("FNCS");
constexpr u32 kKindFNUG = FourCC("FNUG");

// Field of FNCS.
enum CFncsField : u8 {
    kFncsUnits = 0, // list of FNUG, sorted by key
};

// Fields of FNUG.
enum CFncsUnitField : u8 {
    kFncsUnitKey = 0,     // u32: unit key
    kFncsUnitInputs = 1,  // u8 array: input states
    kFncsUnitOutputs = 2, // u8 array: output states
};

// A new FNCS with no units, or null.
CRecord* NewFncsRecord();

void RegisterFncsRecordClasses();

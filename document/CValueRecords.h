#pragma once

// Generic value records, family YUND. No operation names them; they appear in files under
// fields that accept any class. Every field is quiet.

#include "document/RecordFamilies.h"
#include "foundation/LTypes.h"

constexpr u32 kKindCMSI = FourCC("CMSI"); // one i32
constexpr u32 kKindCMUI = FourCC("CMUI"); // one u32
constexpr u32 kKindCMUC = FourCC("CMUC"); // one u8
constexpr u32 kKindCMRL = FourCC("CMRL"); // one float
constexpr u32 kKindCMST = FourCC("CMST"); // one string
constexpr u32 kKindCMAR = FourCC("CMAR"); // arrays and a list

// Field of CMSI, CMUI, CMUC, CMRL and CMST.
enum CValueField : u8 {
    kValueValu = 0, // 'valu'
};

// Fields of CMAR.
enum CValueArrayField : u8 {
    kValueArrayI32 = 0,    // 'inta' i32 array
    kValueArrayU32 = 1,    // 'uina' u32 array
    kValueArrayU8 = 2,     // 'ucha' u8 array
    kValueArrayFloat = 3,  // 'rela' float array, 1 decimal
    kValueArrayString = 4, // 'stra' string array
    kValueArrayList = 5,   // 'uary' list of any class
};

void RegisterValueRecordClasses();

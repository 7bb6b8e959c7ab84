#pragma once

// Parameter records, family YUND: named values (PRAM), parameter lists (PRMS) and parameter
// tables (PRMT, a grid of parameter lists, row by row).

#include "document/Forward.h"
#include "document/RecordFamilies.h"
#include "foundation/LTypes.h"

constexpr u32 kKindPRAM = FourCC("PRAM");
constexpr u32 kKindPRMS = FourCC("PRMS");
constexpr u32 kKindPRMT = FourCC("PRMT");

// Fields of PRAM, one named value.
enum CParamField : u8 {
    kParamName = 0,   // 'i   ' string, quiet
    kParamValue = 1,  // 'v   ' string: the value text
    kParamNested = 2, // 'prms' optional PRMS, quiet: a nested parameter list
};

// Field of PRMS.
enum CParamsField : u8 {
    kParamsItems = 0, // 'prms' list of PRAM
};

// Fields of PRMT. The unnamed fields hold the state of a table edit.
enum CParamTableField : u8 {
    kParamTableCols = 0,      // 'cols' u32: number of columns
    kParamTableCells = 1,     // 'elms' list of PRMS: cells, row by row
    kParamTableInserted = 2,  // unnamed u32: rows inserted (edit counter)
    kParamTableDeleted = 3,   // unnamed u32: rows deleted (edit counter)
    kParamTableEditIndex = 4, // unnamed u32, quiet: row or column index of the current edit
    kParamTableShownCols = 5, // unnamed u32: column count as last applied by the class hook
    kParamTableEditKind = 6,  // unnamed u8, quiet: 0 none, 1 row, 2 column
};

// A new empty PRMS, or null.
CRecord* NewParamsRecord();

// The most columns a table shows its listeners. A file or a preference store may hold any
// 'cols'; the shown count stops here, so that no number read makes the notices go on.
constexpr u32 kParamTableMaxCols = 256;

// The class hook of PRMT. A change of 'cols' never reaches the listeners as such: during a
// table edit (edit kind not 0) the shown column count just follows it; otherwise the shown
// count steps towards 'cols' one column at a time with one notice of kParamTableShownCols per
// step, sent before the increment when growing and after the decrement when shrinking. The
// shown count never exceeds kParamTableMaxCols.
i32 ParamTableClassHook(i32 op, void* arg);

void RegisterParamRecordClasses();

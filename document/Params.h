#pragma once

// Named values: a parameter list (YUND PRMS) holds named values (YUND PRAM), each a name, a
// value text and optionally a nested parameter list. Names compare by exact text; SetParam
// keeps each name at most once (the first equal name is the one found). Integers are stored
// as "%ld" text and read with strtol, floats written with FormatFloat and read with strtod,
// all independent of the process locale.
//
// Every function takes the list itself (params); a null record, or one of another class,
// reads as an empty list and is never edited. Editing functions take the undo context of the
// record model (CRecord.h). Main thread only.

#include "document/Forward.h"
#include "foundation/LArray.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class LHandler;

// Whether record is a YUND PRMS (YUND PRAM for IsParamRecord).
bool IsParamsRecord(const CRecord* record);
bool IsParamRecord(const CRecord* record);

// Index of the named value, or -1; copies its value text into value (may be null) when found.
i32 FindParam(const CRecord* params, const char* name, LStr* value);
// Name and value text of entry index (either may be null); false past the end.
bool GetParamAt(const CRecord* params, u32 index, LStr* name, LStr* value);

// The value text, or def when the name is absent.
LStr GetParamString(const CRecord* params, const char* name, const char* def);
// strtol of the value text (its numeric prefix, or 0), or def when the name is absent.
i32 GetParamInt(const CRecord* params, const char* name, i32 def);
// strtod of the value text, or def when the name is absent.
f64 GetParamFloat(const CRecord* params, const char* name, f64 def);
// The index of the named value or -1; when found, value (not null) gets strtod of its text.
i32 FindParamFloat(const CRecord* params, const char* name, f64* value);

// Sets a value text, merging consecutive edits of one value. An empty value deletes the named
// value; a value set on an entry with a nested list drops the list (one undo group). A name
// that is absent is appended, unless the value is empty (nothing happens then).
void SetParam(CRecord* params, LHandler* context, const char* name, const LStr& value);
void SetParamInt(CRecord* params, LHandler* context, const char* name, i64 value);
// The value with the given number of decimals (FormatFloat: at most 15, trailing zeros cut).
void SetParamFloat(CRecord* params, LHandler* context, const char* name, u32 decimals,
                   f64 value);

// The nested list of the named value, or null.
CRecord* GetParamRec(const CRecord* params, const char* name);
// The nested list of the named value, made when missing: an absent name is appended, and an
// entry without nested list gets the empty value text and a new empty list, all in one undo
// group opened only when something is made. Null only when a record cannot be built or the
// new list's named values would lie deeper than a tree may hold (kRecordMaxDepth, CRecord.h).
CRecord* GetOrAddParamRec(CRecord* params, LHandler* context, const char* name);

// What a change notice of a parameter list concerns (DecodeParamChange).
struct CParamChange {
    CRecord* mList = nullptr;  // the parameter list that holds the key
    LStr mKey;                 // the name of the named value changed, inserted or removed
    // The record above the list, past every enclosing named value (the PART whose 'cnfg'
    // holds the parameters, the set, a preference record; the table for a nested cell
    // value); null when the climb ends at a root or a detached record.
    CRecord* mOwner = nullptr;
    u8 mOwnerField = 255;      // the owner's field on the way down; 255 when no owner
    // The named values enclosing the list (each a PRAM whose nested list leads down to it),
    // innermost first. Not owned.
    LArrayOf<CRecord*> mPath;
    // When the list is a cell of a parameter table: the table, and the cell's place. The
    // owner is then the table's owner.
    CRecord* mTable = nullptr;
    u32 mCol = 0;
    u32 mRow = 0;
};

// Decodes a notice of a YUND record: kind 0 or 5 on a PRAM (the key is its name, the list its
// parent), or kind 1 on a PRMS (the key is the inserted entry's name). False for any other
// notice, for a value outside a list, and for a cell that lies beyond the table's cells.
bool DecodeParamChange(const CRecordChange* change, CParamChange* out);

#pragma once

// Parameter tables (YUND PRMT): a grid of parameter lists, row by row; cell (col, row) is item
// row x cols + col of 'elms', and rows = cells / cols (0 without columns). The user's menu
// keys are one (columns "cmd" and "key").
//
// A row or column edit runs inside one undo group and brackets its cell edits with the edit
// state of the table's unnamed fields: the edit kind (1 row, 2 column), the edited index, and
// the two edit counters, of which the inserted-rows counter runs ahead of the deleted-rows one
// while an insertion is under way and behind it during a deletion; both are equal and the
// kind is 0 again when the edit ends. Listeners of the table (through ParamTableClassHook)
// follow the edit from these fields. A partial last row (fewer cells than columns) is deleted,
// without undo, before any edit.
//
// Main thread only. A null record or one of another class is an empty table and is never
// edited.

#include "document/Forward.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class LHandler;

// Where the cells of a new row or column come from: every call of Next hands over the next
// record (detached, now owned by the caller), null when there is none. A default source has
// none, so every cell is a new empty list.
struct CRecordSource {
    CRecord* (*mNext)(void* source) = nullptr;
    void* mSource = nullptr; // not owned

    CRecord* Next() const { return mNext ? mNext(mSource) : nullptr; }

    // Any reader with CRecord* Get(), such as the record buffer reader.
    template <class Reader>
    static CRecordSource From(Reader* reader)
    {
        CRecordSource source;
        if (reader) {
            source.mNext = [](void* r) -> CRecord* { return static_cast<Reader*>(r)->Get(); };
            source.mSource = reader;
        }
        return source;
    }
};

void ParamTableSize(const CRecord* table, u32* cols, u32* rows);
// FindParam on the cell; false when the cell does not exist or lacks the name.
bool ParamTableFind(const CRecord* table, u32 col, u32 row, const char* name, LStr* value);
// SetParam on the cell; nothing when col >= cols or the row does not exist.
void ParamTableSet(CRecord* table, LHandler* context, u32 col, u32 row, const char* name,
                   const LStr& value);

// Inserts a row at row (at most the row count; 0 without columns): one cell per column from
// the source, a new empty list for a missing cell or a record that is not a parameter list
// (which is deleted).
void ParamTableInsertRow(CRecord* table, LHandler* context, u32 row, CRecordSource cells);
// Inserts a column at col (at most the column count): one cell per row from the source.
void ParamTableInsertCol(CRecord* table, LHandler* context, u32 col, CRecordSource cells);
// Appends a row (a column) of new empty cells.
void ParamTableAppendRow(CRecord* table, LHandler* context);
void ParamTableAppendCol(CRecord* table, LHandler* context);
// Deletes a row; nothing without columns or when row >= rows. Columns are never deleted.
void ParamTableDeleteRow(CRecord* table, LHandler* context, u32 row);

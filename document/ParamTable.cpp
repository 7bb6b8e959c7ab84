/*
 * Stores a grid as one flat list of cells whose shape comes only from a column count field, so
 * rows are always worked out by division. Reads go through Cell, which rejects places outside the
 * grid before an index is formed. Row and column edits share one order of steps: settle the index,
 * drop a partial last row, open an undo group, publish the edit state, step one counter, change
 * the cells, then let the other counter catch up.
 */
#include "document/ParamTable.h"

#include "document/CParamRecords.h"
#include "document/CRecord.h"
#include "document/CUndoGroup.h"
#include "document/Params.h"

namespace {

bool IsTable(const CRecord* table)
{
    return table && table->mClass && table->mClass->Family() == kFamilyYUND &&
           table->mClass->Kind() == kKindPRMT;
}

u32 Cols(const CRecord* table)
{
    return GetU32Field(table, kParamTableCols);
}

// The division rounds down, so 7 cells in 3 columns are 2 rows and the seventh cell belongs to no
// row.
u32 Rows(const CRecord* table)
{
    u32 cols = Cols(table);
    return cols ? GetListCount(table, kParamTableCells) / cols : 0;
}

CRecord* Cell(const CRecord* table, u32 col, u32 row)
{
    // The column needs its own check: with 3 columns, column 3 of row 0 would otherwise give item
    // 3, which is column 0 of row 1.
    u32 cols = Cols(table);
    if (col >= cols || row >= Rows(table))
        return nullptr;
    return GetListItem(table, kParamTableCells, row * cols + col);
}

// Cells beyond the last full row go, without undo.
void DropPartialRow(CRecord* table)
{
    // Taken once, since deleting from the tail leaves the number of full rows unchanged.
    u32 full = Rows(table) * Cols(table);
    for (u32 n = GetListCount(table, kParamTableCells); n > full;
         n = GetListCount(table, kParamTableCells))
        DeleteListRecord(table, nullptr, kParamTableCells, n - 1);
}

// The next record of the source when it is a parameter list, else a new empty one.
CRecord* NextCell(const CRecordSource& cells)
{
    // An exhausted source gives null, which takes the same path as a record of another class and
    // ends in a new empty list.
    CRecord* record = cells.Next();
    if (IsParamsRecord(record))
        return record;
    DeleteRecord(record);
    return NewParamsRecord();
}

void BeginTableEdit(CRecord* table, LHandler* context, u8 kind, u32 index)
{
    SetU8Field(table, context, kParamTableEditKind, kind, false);
    SetU32Field(table, context, kParamTableEditIndex, index, false);
}

// Brings the follower level with the counter: from 5 and 5, an insertion steps to 6 and 5 and ends
// at 6 and 6. The kind is cleared last, so both counters and the index are already final when it
// returns to 0.
void EndTableEdit(CRecord* table, LHandler* context, u8 counter, u8 follower, u32 index)
{
    SetU32Field(table, context, follower, GetU32Field(table, counter), false);
    SetU32Field(table, context, kParamTableEditIndex, index, false);
    SetU8Field(table, context, kParamTableEditKind, 0, false);
}

void StepCounter(CRecord* table, LHandler* context, u8 counter)
{
    SetU32Field(table, context, counter, GetU32Field(table, counter) + 1, false);
}

} // namespace

void ParamTableSize(const CRecord* table, u32* cols, u32* rows)
{
    *cols = Cols(table);
    *rows = Rows(table);
}

bool ParamTableFind(const CRecord* table, u32 col, u32 row, const char* name, LStr* value)
{
    // A missing cell is null, which FindParam answers with -1, leaving value untouched.
    return FindParam(Cell(table, col, row), name, value) >= 0;
}

void ParamTableSet(CRecord* table, LHandler* context, u32 col, u32 row, const char* name,
                   const LStr& value)
{
    SetParam(Cell(table, col, row), context, name, value);
}

void ParamTableInsertRow(CRecord* table, LHandler* context, u32 row, CRecordSource cells)
{
    if (!IsTable(table))
        return;
    u32 cols = Cols(table);
    u32 rows = Rows(table);
    if (row > rows)
        row = rows;
    // The counts read above stay right, because only cells beyond the last full row go.
    DropPartialRow(table);
    CUndoGroup group(context);
    BeginTableEdit(table, context, 1, row);
    StepCounter(table, context, kParamTableInserted);
    // Ascending order puts each cell straight at its final index: row 1 of 3 columns fills items
    // 3, 4 and 5 and pushes the old row 1 down.
    for (u32 k = 0; k < cols; ++k) {
        if (CRecord* cell = NextCell(cells))
            InsertListRecord(table, context, kParamTableCells, row * cols + k, cell);
    }
    EndTableEdit(table, context, kParamTableInserted, kParamTableDeleted, row);
}

void ParamTableInsertCol(CRecord* table, LHandler* context, u32 col, CRecordSource cells)
{
    if (!IsTable(table))
        return;
    u32 cols = Cols(table);
    u32 rows = Rows(table);
    if (col > cols)
        col = cols;
    DropPartialRow(table);
    CUndoGroup group(context);
    BeginTableEdit(table, context, 2, col);
    StepCounter(table, context, kParamTableInserted);
    // The stride is cols + 1 because every earlier row has already grown by a cell. With 2 columns
    // and 3 rows, a new column 1 goes in at items 1, 4 and 7.
    for (u32 j = 0; j < rows; ++j) {
        if (CRecord* cell = NextCell(cells))
            InsertListRecord(table, context, kParamTableCells, col + j * (cols + 1), cell);
    }
    // Raised only after the cells are in, so during the loop the field still holds the old width.
    // In a table without columns there are no rows to fill, and this is the only change of shape.
    SetU32Field(table, context, kParamTableCols, cols + 1, false);
    EndTableEdit(table, context, kParamTableInserted, kParamTableDeleted, col);
}

void ParamTableAppendRow(CRecord* table, LHandler* context)
{
    ParamTableInsertRow(table, context, Rows(table), CRecordSource());
}

void ParamTableAppendCol(CRecord* table, LHandler* context)
{
    ParamTableInsertCol(table, context, Cols(table), CRecordSource());
}

void ParamTableDeleteRow(CRecord* table, LHandler* context, u32 row)
{
    if (!IsTable(table))
        return;
    u32 cols = Cols(table);
    if (cols == 0 || row >= Rows(table))
        return;
    DropPartialRow(table);
    CUndoGroup group(context);
    BeginTableEdit(table, context, 1, row);
    StepCounter(table, context, kParamTableDeleted);
    // Runs backwards so that the cells still to be deleted keep their indices: row 1 of 3 columns
    // removes items 5, 4 and 3.
    for (u32 k = cols; k-- > 0;)
        DeleteListRecord(table, context, kParamTableCells, row * cols + k);
    EndTableEdit(table, context, kParamTableDeleted, kParamTableInserted, row);
}

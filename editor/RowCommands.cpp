/*
 * Carries out clipboard commands and drags on the items of a record list. Every path starts by
 * turning the selected cells into item indexes with SelectedRowIndexes; copying then writes those
 * records to a buffer, deleting and moving work on the list by index, and pasting reads records
 * back from a buffer. HandleRowCommand and HandleRowDrag choose among these and encode the outcome
 * in their return value. Changes are grouped for undo by DeleteSelectedRows and PasteRows
 * themselves, but for MoveSelectedRows by its caller.
 */
#include "editor/RowCommands.h"

#include "controls/CListDragDropHelper.h"
#include "controls/LListPane.h"
#include "controls/LSelIterator.h"
#include "controls/LShiftingIndex.h"
#include "document/CRecord.h"
#include "document/CRecordBuf.h"
#include "document/CUndoGroup.h"
#include "framework/LDrop.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LScrap.h"
#include "framework/LStdCmds.h"

#include <algorithm>

namespace {

// Whether the list field takes records of item's class.
bool ListTakes(const CRecord* owner, u8 field, const CRecord* item)
{
    const CRecordField& f = owner->mClass->Field(field);
    // A field open to any class takes every record; otherwise both family and kind must match, as
    // one alone does not identify the class.
    return f.IsAnyClass() ||
           (item->mClass->Family() == f.mClassFamily && item->mClass->Kind() == f.mClassKind);
}

bool IsListField(const CRecord* owner, u8 field)
{
    // The order matters: the owner, its class and the field number are checked before Field is
    // called with that number.
    return owner && owner->mClass && field < owner->mClass->FieldCount() &&
           owner->mClass->Field(field).mKind == kFieldList;
}

}  // namespace

void SelectedRowIndexes(const CRecord* owner, u8 field, const LRegionRef& selection, u32 axis,
                        LArrayOf<u32>& indexes)
{
    // Old contents are cleared first, so a caller may reuse its array.
    indexes.Remove(0, indexes.Count());
    const u32 count = GetListCount(owner, field);
    const bool columns = axis == LListPane::kColumns;
    LSelIterator walk;
    walk.Init(selection, columns, false);
    // Cells of one item come one after another in the walk's order.
    i64 last = -1;
    while (walk.Next()) {
        const i32 index = columns ? walk.Item().mX : walk.Item().mY;
        // Skips cells outside the list and repeats of the item just added: with 4 items, cells in
        // rows 1, 1, 3 and 6 give 1 and 3. The start value -1 matches no valid index.
        if (index < 0 || u32(index) >= count || index == last)
            continue;
        last = index;
        if (!indexes.AppendOne(u32(index)))
            break;
    }
}

void EnableRowCommands(LMenuBar& bar, bool hasSelection, const LScrapType& type)
{
    if (hasSelection) {
        bar.EnableCommand(LStdCmd_Cut);
        bar.EnableCommand(LStdCmd_Copy);
        bar.EnableCommand(LStdCmd_Delete);
    }
    if (gScrap && gScrap->HasType(type))
        bar.EnableCommand(LStdCmd_Paste);
}

LScrapData* CopySelectedRows(const CRecord* owner, u8 field, const LRegionRef& selection,
                             u32 axis, const LScrapType& type)
{
    LArrayOf<u32> indexes;
    SelectedRowIndexes(owner, field, selection, axis, indexes);
    if (indexes.Count() == 0)
        return nullptr;
    CRecordClipWriter writer;
    for (u32 i = 0; i < indexes.Count(); ++i)
        writer.Put(GetListItem(owner, field, indexes[i]));
    // The results of the single Put calls are not looked at, so Close decides whether the buffer
    // may be used.
    if (!writer.Close())
        return nullptr;
    auto* data = new LScrapData;
    // On failure the new object is released here, because the caller receives null and has nothing
    // to release.
    if (!data->AddItem(type, writer.Data(), writer.Size())) {
        data->Release();
        return nullptr;
    }
    return data;
}

void DeleteSelectedRows(LHandler* undo, const LStr& actionName, CRecord* owner, u8 field,
                        const LRegionRef& selection, u32 axis)
{
    LArrayOf<u32> indexes;
    SelectedRowIndexes(owner, field, selection, axis, indexes);
    CUndoGroup group(undo, actionName);
    // Going from the highest index down keeps the remaining indexes valid: for 1 and 3, deleting 1
    // first would shift the other item to 2. The test comes before the decrement, so an empty
    // selection runs no step.
    for (u32 i = indexes.Count(); i-- > 0;)
        DeleteListRecord(owner, undo, field, indexes[i]);
}

u32 PasteRows(LHandler* undo, CRecord* owner, u8 field, const LScrapType& type,
              CScrapAcs_Cca& source, u32* insertIndex, const RowCompletion* completion)
{
    if (!IsListField(owner, field) || !insertIndex)
        return 0;
    LByteBuf bytes;
    if (!source.ReadType(type, bytes))
        return 0;
    // An index past the end appends: 9 in a list of 4 becomes 4. It is written back before the
    // first insertion, so the caller keeps the position of the first pasted item.
    u32 index = std::min(*insertIndex, GetListCount(owner, field));
    *insertIndex = index;
    u32 inserted = 0;
    // Opened before the loop and held until return, so the insertions and whatever the completion
    // changes form one step.
    CUndoGroup group(undo, LStr());
    CRecordBufReader reader(bytes.Data(), bytes.Size());
    while (!reader.AtEnd()) {
        CRecord* record = reader.Get();
        if (!record)
            continue;
        if (!ListTakes(owner, field, record)) {
            // A record taken from the reader and not put into the list has to be deleted here.
            DeleteRecord(record);
            continue;
        }
        // The index advances only after a successful insertion, so the pasted records stay
        // adjacent and in buffer order.
        if (InsertListRecord(owner, undo, field, index, record)) {
            ++index;
            ++inserted;
        }
    }
    // Runs even when no record was inserted, as long as the data could be read.
    if (completion && completion->mFunction)
        completion->mFunction(completion->mContext);
    return inserted;
}

u32 MoveSelectedRows(LHandler* undo, CRecord* owner, u8 field, u32 axis,
                     const LRegionRef& selection, u32* target)
{
    if (!target)
        return 0;
    LArrayOf<u32> indexes;
    SelectedRowIndexes(owner, field, selection, axis, indexes);
    LShiftingIndex shifting;
    shifting.Init(std::min(*target, GetListCount(owner, field)));
    for (u32 i = 0; i < indexes.Count(); ++i) {
        // Read before Next, because taking the next item may shift the insertion point for the one
        // after it.
        const u32 to = shifting.InsertionIndex();
        const u32 from = shifting.Next(indexes[i]);
        MoveListRecord(owner, undo, field, from, to);
    }
    *target = shifting.InsertionIndex() - indexes.Count();
    // The insertion index ends just past the last moved item, so subtracting the count gave the
    // first one: items 1 and 3 moved before item 4 end at 2 and 3, and 4 - 2 = 2.
    return indexes.Count();
}

i32 HandleRowCommand(LHandler* undo, CRecord* owner, u8 field, const LRegionRef& selection,
                     u32 axis, const LScrapType& type, const LMenuItem& item, u32* insertIndex,
                     const RowCompletion* completion)
{
    const bool copy = item.HasCommand(LStdCmd_Copy);
    const bool cut = item.HasCommand(LStdCmd_Cut);
    if (copy || cut) {
        if (!selection)
            return 0;
        LScrapData* data = CopySelectedRows(owner, field, selection, axis, type);
        // Without a clipboard the data has no taker, and the reference from CopySelectedRows is
        // released below.
        const bool copied = data && gScrap;
        if (copied)
            gScrap->SetContent(data);
        else if (data)
            data->Release();
        // Rows that could not be copied are not cut: nothing is lost.
        if (cut && copied)
            DeleteSelectedRows(undo, LStr(), owner, field, selection, axis);
        // Copy and Cut count as handled even if nothing was copied.
        return -1;
    }
    if (item.HasCommand(LStdCmd_Delete)) {
        if (!selection)
            return 0;
        DeleteSelectedRows(undo, LStr(), owner, field, selection, axis);
        return -1;
    }
    if (item.HasCommand(LStdCmd_Paste)) {
        if (!insertIndex || !gScrap || !gScrap->HasType(type))
            return 0;
        // A paste that inserts nothing returns 0, the same value as a command that was not
        // handled.
        return i32(
            PasteRows(undo, owner, field, type, gScrap->Accessor(), insertIndex, completion));
    }
    return 0;
}

i32 HandleRowDrag(LHandler* undo, CRecord* owner, u8 field, const LRegionRef& selection, u32 axis,
                  const LScrapType& type, CListDragDropHelper& helper, const LEvent& event,
                  u32* dropIndex, bool moveOnly, const RowCompletion* completion)
{
    switch (helper.HandleEvent(event)) {
    case CListDragDropHelper::kNotDrag:
        return 0;
    case CListDragDropHelper::kNeedsPayload: {
        LArrayOf<u32> indexes;
        SelectedRowIndexes(owner, field, selection, axis, indexes);
        // The indexes are collected here only to tell the helper whether more than one item is
        // dragged; CopySelectedRows collects its own.
        const bool several = indexes.Count() > 1;
        helper.SetDragPayload(CopySelectedRows(owner, field, selection, axis, type), several);
        return -2;
    }
    case CListDragDropHelper::kDragEntered: {
        LDrop* drop = helper.Drop();
        if (dropIndex && drop && drop->PasteboardHasType(type)) {
            // A move-only list sets a drop mode only for a drag that began in it; a drag from
            // elsewhere gets none here.
            if (!moveOnly)
                helper.SetDropMode(1);
            else if (helper.IsFromThisList())
                helper.SetDropMode(2);
        }
        return -1;
    }
    case CListDragDropHelper::kDropped: {
        LDrop* drop = helper.Drop();
        if (!dropIndex || !drop || !drop->PasteboardHasType(type))
            return -1;
        const CLPoint position = helper.Target();
        // A negative position becomes 0 before the cast, which would otherwise turn -1 into a huge
        // index. The upper end is clamped later by PasteRows or MoveSelectedRows.
        u32 target = u32(std::max(axis == LListPane::kColumns ? position.mX : position.mY, 0));
        const bool moveHere = helper.IsFromThisList() && helper.Operation() == 2;
        u32 count = 0;
        if (!moveOnly && !moveHere) {
            count = PasteRows(undo, owner, field, type, drop->Accessor(), &target, completion);
            // The qualified name calls the base class's SetDropMode directly, without virtual
            // dispatch.
            helper.CDragDropHelper::SetDropMode(LDrop::kFeedbackCopy);
        } else {
            {
                // MoveSelectedRows opens no undo group, so it is done here; the block closes the
                // group before the helper is told the result.
                CUndoGroup group(undo, LStr());
                count = MoveSelectedRows(undo, owner, field, axis, selection, &target);
            }
            helper.CDragDropHelper::SetDropMode(LDrop::kFeedbackMove);
        }
        *dropIndex = target;
        return i32(count);
    }
    default:
        return -1;
    }
}

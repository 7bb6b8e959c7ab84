#pragma once

// Cut, Copy, Paste and Delete of the items of one record list shown in a list pane, and
// dragging them within a list or between lists. The items are the rows (axis 1) or the
// columns (axis 0) of the pane; a selected cell stands for its row (column). Items travel as
// a record buffer (document/CRecordBuf.h), in list order, as the one item of the list's scrap
// type; every change goes through the undo context (a handler from which "CUndoStrm_Find"
// reaches the document's undo queue), one user command being one undo step.
//
// Stateless: each call works on its arguments. Main thread only.

#include "foundation/LArray.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"
#include "framework/LEvent.h"
#include "framework/LRegion.h"
#include "framework/LScrapData.h"

class CListDragDropHelper;
class LHandler;
class LMenuBar;
class LMenuItem;
struct CRecord;

// Called after pasted records were inserted, before the undo group closes.
struct RowCompletion {
    void (*mFunction)(void* context) = nullptr;
    void* mContext = nullptr;  // not owned
};

// The list's items at the selected cells into out: distinct indexes below the list's count,
// ascending.
void SelectedRowIndexes(const CRecord* owner, u8 field, const LRegionRef& selection, u32 axis,
                        LArrayOf<u32>& out);

// On "LMenuBar_Ready": Cut, Copy and Delete with a selection; Paste when the clipboard holds
// the type.
void EnableRowCommands(LMenuBar& bar, bool hasSelection, const LScrapType& type);

// On "LMenuItem_Selected": -1 after Cut, Copy or Delete; the number pasted for Paste (the
// insert index left at the first pasted item); 0 for another item, or when the command could
// not act (nothing selected, no insert index, the clipboard without the type).
i32 HandleRowCommand(LHandler* undo, CRecord* owner, u8 field, const LRegionRef& selection,
                     u32 axis, const LScrapType& type, const LMenuItem& item, u32* insertIndex,
                     const RowCompletion* completion);

// With each event the list's drag helper is to see: -2 the event must be passed on (the drag
// has its data), -1 done, 0 not a drag matter (or nothing dropped), else the number of items
// dropped (the drop index set to the first of them). Without a drop index the list takes no
// drops; with moveOnly it takes only its own items, moving them.
i32 HandleRowDrag(LHandler* undo, CRecord* owner, u8 field, const LRegionRef& selection, u32 axis,
                  const LScrapType& type, CListDragDropHelper& helper, const LEvent& event,
                  u32* dropIndex, bool moveOnly, const RowCompletion* completion);

// The selected items as clipboard data of the type (one reference, for the caller); null when
// nothing is selected or the items could not be written.
LScrapData* CopySelectedRows(const CRecord* owner, u8 field, const LRegionRef& selection,
                             u32 axis, const LScrapType& type);

// Deletes the selected items, the last first, as one undo step named actionName.
void DeleteSelectedRows(LHandler* undo, const LStr& actionName, CRecord* owner, u8 field,
                        const LRegionRef& selection, u32 axis);

// Inserts the records of the type read through source at *insertIndex (clamped to the count
// first, and left so) as one undo step; records of another class than the list's items are
// dropped. The number inserted.
u32 PasteRows(LHandler* undo, CRecord* owner, u8 field, const LScrapType& type,
              CScrapAcs_Cca& source, u32* insertIndex, const RowCompletion* completion);

// Moves the selected items, in their order, to just before the item at *target (an index
// counted before the move); *target becomes the index of the first moved item. The number
// moved. The caller opens the undo step.
u32 MoveSelectedRows(LHandler* undo, CRecord* owner, u8 field, u32 axis,
                     const LRegionRef& selection, u32* target);

#pragma once

// The undo records of the record model's edits. The editing functions of CRecord.h call these
// after deciding that an edit is undoable (a context and a holder); each finds the undo service
// from the context, opens a record with its own replay function and writes the payload. With
// no service answering nothing is written. Only the record model calls these.
//
// Payloads, in order (path: how the payload names the edited record and field; readable from
// both ends):
//   scalar (i32, u32, u8)  old 8-byte slot, path, new 8-byte slot
//   float                  old float (4 bytes), path, new float
//   string                 old string, path, new string
//   whole array            path, old array snapshot, new array snapshot, path
//   array item             u8 array type, old element, new element, u8 array type, u32 index, path
//   array item inserted    u8 array type, element, u8 array type, u32 index, path
//   array item removed     path, u32 index, u8 array type, element, u8 array type
//   list item inserted     tree snapshot of the item, u32 index, path
//   list item removed      path, u32 index, tree snapshot of the item
//   list item moved        path, u32 from, u32 target position
//   sub-record replaced    tree snapshot of the old one, path, tree snapshot of the new one
// path: u8 field, u32 0xFFFFFFFF, then for the record and each ancestor below the root
// {u8 field index in the parent, u32 list index (0 for a sub-record)}, then u8 255.
// Tree snapshot: the class reference (8 bytes: the class's family in the high half and its kind
// in the low half; 0 for a null record; read back through FindRecordClass), every field in order
// (integers and floats as the 8-byte slot, strings, array snapshots, nested tree snapshots,
// lists as u32 count, the items' snapshots, u32 count), the class reference again.

#include "document/Forward.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class LArray;
class LHandler;

void UndoScalarEdit(LHandler* context, CRecordRoot* holder, const CRecord* record, u8 field,
                    u64 oldBits, u64 newBits, bool unchanged, u8 mode);
void UndoFloatEdit(LHandler* context, CRecordRoot* holder, const CRecord* record, u8 field,
                   f32 oldValue, f32 newValue, bool unchanged, u8 mode);
void UndoStringEdit(LHandler* context, CRecordRoot* holder, const CRecord* record, u8 field,
                    const LStr& oldValue, const LStr& newValue, bool unchanged, u8 mode);
void UndoArrayEdit(LHandler* context, CRecordRoot* holder, const CRecord* record, u8 field,
                   const LArray* oldArray, const LArray* newArray, u8 mode);
void UndoArrayItemEdit(LHandler* context, CRecordRoot* holder, const CRecord* record, u8 field,
                       u32 index, const void* oldElement, const void* newElement,
                       bool unchanged, u8 mode);
void UndoArrayInsert(LHandler* context, CRecordRoot* holder, const CRecord* record, u8 field,
                     u32 index, const void* element);
void UndoArrayRemove(LHandler* context, CRecordRoot* holder, const CRecord* record, u8 field,
                     u32 index, const void* element);
void UndoListInsert(LHandler* context, CRecordRoot* holder, const CRecord* record, u8 field,
                    u32 index, const CRecord* item);
void UndoListRemove(LHandler* context, CRecordRoot* holder, const CRecord* record, u8 field,
                    u32 index, const CRecord* item);
void UndoListMove(LHandler* context, CRecordRoot* holder, const CRecord* record, u8 field,
                  u32 from, u32 target);
void UndoSubRecordReplace(LHandler* context, CRecordRoot* holder, const CRecord* record,
                          u8 field, const CRecord* oldSub, const CRecord* newSub);

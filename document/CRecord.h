#pragma once

// Records: plain structures (no virtual table) laid out by their class, one 8-byte value slot
// per field after a small header. A record owns its strings, arrays, sub-records and list
// items; destroying it destroys them, from the last field to the first and each list from its
// last item.
//
// A tree hangs from a holder (CRecordRoot). Every edit goes through the functions below: each
// takes an undo context (the handler from which the undo service is found with
// "CUndoStrm_Find"; null writes no undo record), keeps list positions consistent, writes the
// undo record, marks the holder modified and sends the change notices, in this order. A record
// whose chain of parents does not end in a root bound to a holder is detached: it can be
// edited, but no undo record, mark or notice is produced.
//
// Invariants: a list item's mListIndex equals its position; a list item's or sub-record's
// mParent and mFieldIndex name the field that holds it.
//
// Main thread only; no locks.

#include "document/CRecordChange.h"
#include "document/CRecordClass.h"
#include "document/Forward.h"
#include "foundation/LArray.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

#include <cstddef>

class LHandler;

using CRecordList = LArrayOf<CRecord*>;

// One value slot. Which member is live follows the field's kind.
union CRecordSlot {
    u64 mBits;           // i32, u32 and u8 zero-extended; the bits of a float
    LStr mText;          // string
    LArray* mArray;      // typed array, owned: elements of 4 bytes (1 for u8), or LStr holders
    CRecord* mRecord;    // sub-record, owned; may be null
    CRecordList* mList;  // record list, owned; items may be null

    CRecordSlot() : mBits(0) {}
    ~CRecordSlot() {}
};
static_assert(sizeof(CRecordSlot) == 8, "one 8-byte slot per field");

// A tree holds at most this many levels of records: its top record is level 1, the records
// it holds level 2, and so on. The editing functions refuse to make a tree deeper, so that
// whatever a tree holds can be written and read back; the reader refuses deeper input.
constexpr u32 kRecordMaxDepth = 64;

struct CRecord {
    const CRecordClass* mClass; // not owned; null when construction failed or after destruction
    CRecord* mParent;           // not owned; null for a root and for a detached record
    CRecordRoot* mHolder;       // not owned; set only on the root of a bound tree
    i32 mListIndex;             // position in the parent's list; -1 when not a list item
    u8 mFieldIndex;             // the parent's field that holds this record
    // Levels of the subtree from this record down (1 without sub-records or items); never
    // below the true count (removals leave it), so that it can only refuse too early, and a
    // refusal counts again.
    u8 mHeight;

    // The value slots follow the header in the same allocation.
    CRecordSlot* Slots()
    {
        return reinterpret_cast<CRecordSlot*>(reinterpret_cast<unsigned char*>(this) +
                                              sizeof(CRecord));
    }
    const CRecordSlot* Slots() const
    {
        return reinterpret_cast<const CRecordSlot*>(reinterpret_cast<const unsigned char*>(this) +
                                                    sizeof(CRecord));
    }
    CRecordSlot& Slot(u32 field) { return Slots()[field]; }
    const CRecordSlot& Slot(u32 field) const { return Slots()[field]; }
};
static_assert(sizeof(CRecord) % alignof(CRecordSlot) == 0, "slots follow the header aligned");

// ---- Construction --------------------------------------------------------------------------

// Bytes of a record of the class (header and slots).
size_t RecordSize(const CRecordClass* cls);

// A new detached record with the defaults; null when cls is null, a required sub-record's
// class is missing, an array type is bad or a class hook refused. Nothing is left allocated.
CRecord* NewRecord(const CRecordClass* cls);
// Builds a record in memory of RecordSize(cls) bytes. Null on failure, with the memory left
// holding a classless record that needs no destruction.
CRecord* ConstructRecord(void* memory, const CRecordClass* cls);
// Frees every field; the caller frees the memory. The record is left classless.
void DestroyRecord(CRecord* record);
// DestroyRecord and free, for records of NewRecord. Null does nothing. The record must be
// detached (not in a list, not a sub-record, not a bound root).
void DeleteRecord(CRecord* record);

// ---- Navigation ----------------------------------------------------------------------------

// The record's level: 1 for the top record of a tree (a root or a detached record), one more
// for each parent above it.
u32 RecordLevel(const CRecord* record);
// Whether item (a detached tree, or null) fits into a sub-record or list field of parent
// without the tree growing deeper than kRecordMaxDepth.
bool RecordFitsBelow(const CRecord* parent, CRecord* item);

// The holder of the tree, or null for a detached record.
CRecordRoot* GetRecordRoot(const CRecord* record);
// Null when the field is not a sub-record field or holds none.
CRecord* GetSubRecord(const CRecord* record, u8 field);
// Null past the end and when the field is not a list.
CRecord* GetListItem(const CRecord* record, u8 field, u32 index);
// 0 when the field is not a list.
u32 GetListCount(const CRecord* record, u8 field);
// The index in the parent list; 0 as a sub-record or at a root; -1 when not consistent
// (a list item being inserted, or a sub-record that its parent no longer holds).
i32 GetListIndex(const CRecord* record);
// Element count; 0 when the field is not an array.
u32 GetArrayLength(const CRecord* record, u8 field);
// The elements: i32, u32 and float as 4-byte values, u8 as bytes, strings as LStr holders.
// Null when empty or not an array. Valid until the array is next changed.
const void* GetArrayData(const CRecord* record, u8 field);

// Field values; 0 or "" when the field has another kind.
i32 GetI32Field(const CRecord* record, u8 field);
u32 GetU32Field(const CRecord* record, u8 field);
u8 GetU8Field(const CRecord* record, u8 field);
f32 GetFloatField(const CRecord* record, u8 field);
LStr GetStringField(const CRecord* record, u8 field);

// ---- Editing -------------------------------------------------------------------------------
// context: the undo context, null for no undo record. merge: consecutive edits of one value
// with merge requested become one undo record (the newest one). Fields of the wrong kind and
// out-of-range item indexes are ignored.

// The integer setters; the value is truncated to the field's width (0/1 for SetBoolField).
void SetScalarField(CRecord* record, LHandler* context, u8 field, u64 value, bool merge);
void SetI32Field(CRecord* record, LHandler* context, u8 field, i32 value, bool merge);
void SetU32Field(CRecord* record, LHandler* context, u8 field, u32 value, bool merge);
void SetU8Field(CRecord* record, LHandler* context, u8 field, u8 value, bool merge);
void SetBoolField(CRecord* record, LHandler* context, u8 field, bool value, bool merge);
// Note the order: merge comes before the value.
void SetFloatField(CRecord* record, LHandler* context, u8 field, bool merge, f32 value);
void SetStringField(CRecord* record, LHandler* context, u8 field, const LStr& value, bool merge);

// Replaces the whole array with count elements of the field's array type (LStr holders for
// strings). Always a change, even from empty to empty. data may point into the array itself.
void SetArrayField(CRecord* record, LHandler* context, u8 field, const void* data, u32 count,
                   bool merge);
// value points to one element of the array type.
void SetArrayItem(CRecord* record, LHandler* context, u8 field, u32 index, const void* value,
                  bool merge);
// index is clamped to the count. False when the element could not be stored.
bool InsertArrayItem(CRecord* record, LHandler* context, u8 field, u32 index,
                     const void* value);
void RemoveArrayItem(CRecord* record, LHandler* context, u8 field, u32 index);

// Stores sub (detached, or null) in the field. Returns the old sub-record, detached and owned
// by the caller; null when sub is the current one (nothing happens then), and when the tree
// would grow deeper than kRecordMaxDepth (sub is deleted and nothing changes).
CRecord* ReplaceSubRecord(CRecord* record, LHandler* context, u8 field, CRecord* sub);
// ReplaceSubRecord that deletes the old one.
void SetSubRecord(CRecord* record, LHandler* context, u8 field, CRecord* sub);

// The list takes ownership of item (detached, or null) and inserts it at index (clamped to
// the count, and again after a kWillInsert listener moved it). False: the item was deleted,
// when the list could not grow or the tree would grow deeper than kRecordMaxDepth (then
// before any notice).
bool InsertListRecord(CRecord* record, LHandler* context, u8 field, u32 index, CRecord* item);
// Replaces the item at index by item (detached, or null; the list takes it over) without undo,
// and deletes the old one. No other item moves, so that replacing many items of a long list
// costs no more than the items replaced. The notices are those of removing the old item and
// inserting the new one at the same index (between the two the slot holds null); listeners
// must not change the list meanwhile (if one does on kWillRemove nothing is replaced, if one
// does later the new item is inserted as InsertListRecord inserts it), and a kWillInsert
// listener may move the insertion as for InsertListRecord. False (item deleted) when index
// >= count, the tree would grow too deep (kRecordMaxDepth) or nothing was replaced.
bool ReplaceListRecord(CRecord* record, u8 field, u32 index, CRecord* item);
// The item, detached and owned by the caller; null when index >= count. The kWillRemove
// notice goes out before anything else; a listener that changes the list there makes the
// removal do nothing (null), and no undo record is written.
CRecord* RemoveListRecord(CRecord* record, LHandler* context, u8 field, u32 index);
// RemoveListRecord that deletes the item.
void DeleteListRecord(CRecord* record, LHandler* context, u8 field, u32 index);
// to is an insertion position counted before the item is taken out (clamped to the count):
// moving item 1 of four to 3 puts it at index 2. Nothing when from >= count or the item would
// not move.
void MoveListRecord(CRecord* record, LHandler* context, u8 field, u32 from, u32 to);

// Back to the defaults, without undo: values and strings when different, arrays always
// (emptied), a required sub-record reset, an optional one dropped, lists emptied from the
// last item.
void ResetField(CRecord* record, u8 field);
// ResetField of every named field from the last to the first (unnamed fields keep their
// values), then the class hook's kHookConstructed (result ignored).
void ResetRecord(CRecord* record);
// Replaces the array's elements without undo, mark or notice (for records not yet attached).
// False when out of memory (the array is unchanged).
bool SetArrayRaw(CRecord* record, u8 field, const void* data, u32 count);

// ---- Change plumbing (also used by the chunk reader) ---------------------------------------

// The change rule for a kFieldChanged notice: nothing without a holder or when the record does
// not sit consistently in its parent; marks the holder when the field and every field on the
// way to the root are named; then, unless the field is quiet, the notice goes to the class hook
// and, when that returns 0, to the holder.
void NotifyFieldChange(CRecord* record, LHandler* context, CRecordRoot* holder, u8 field,
                       u32 item);
// kTreeAttached for the record and then every record below it, pre-order, skipping quiet
// fields. listIndex is the record's own list index (0 for a sub-record).
void NotifyAttachedTree(CRecord* record, LHandler* context, CRecordRoot* holder, u32 listIndex);
// kTreeDetached for every record of the subtree, last field and last item first, the record
// itself last; quiet fields skipped.
void NotifyDetachedTree(CRecord* record, LHandler* context, CRecordRoot* holder, u32 listIndex);

// Forgets the last-edit merge identity, so that the next value edit starts a new undo record.
// Structural edits with undo and ResetRecord do this themselves.
void ClearRecordMergeIdentity();

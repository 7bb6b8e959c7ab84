/*
 * Implements a tree of typed records: a class describes the fields, and each record stores one
 * slot per field in the same block as its header. Getters check the field's index and kind and
 * fall back to zero, null or empty. Setters and structural edits find the root's holder, record
 * undo if a context was given, and let ApplyChangeRule mark the holder modified and send the
 * notice. A detached tree has no holder, so the same calls change it silently. Parents own their
 * children, and consecutive undoable value edits can merge through the shared gLastEdit.
 */
#include "document/CRecord.h"

#include "document/CRecordRoot.h"
#include "document/CRecordUndo.h"
#include "document/CUndoService.h"

#include <bit>
#include <cstring>
#include <new>

namespace {

// ---- Fields and arrays ---------------------------------------------------------------------

const CRecordField* FieldOf(const CRecord* record, u8 field)
{
    // Covers a null record, one whose class DestroyRecord has cleared, and an index past the
    // class's fields, so callers need just the one null test.
    if (!record || !record->mClass || field >= record->mClass->FieldCount())
        return nullptr;
    return &record->mClass->Field(field);
}

// The kind test ensures that the slot member a caller goes on to use is the one BuildField set up.
const CRecordField* FieldOfKind(const CRecord* record, u8 field, u8 kind)
{
    const CRecordField* f = FieldOf(record, field);
    return f && f->mKind == kind ? f : nullptr;
}

// Floats are left out: they have their own setter and undo call, and reading one as an integer
// gives 0.
bool IsScalarKind(u8 kind)
{
    return kind == kFieldI32 || kind == kFieldU32 || kind == kFieldU8;
}

// Non-string elements are at most 4 bytes wide, which the local buffer in InsertArrayItem relies
// on.
u16 ElemSize(u8 arrayType)
{
    switch (arrayType) {
    case kArrayU8:
        return 1;
    case kArrayString:
        return sizeof(LStr);
    default:
        return 4;
    }
}

// String arrays hold LStr holders built in place in the LArray's bytes. An LStr is one counted
// pointer, so moving its bytes (as LArray does on insert and remove) relocates it safely.
LStr* TextAt(LArray* array, u32 index)
{
    return static_cast<LStr*>(array->At(index));
}

// LArray handles plain bytes, so the strings built inside it must be destroyed here first or their
// counted text would leak.
void DeleteArray(LArray* array, u8 arrayType)
{
    if (!array)
        return;
    if (arrayType == kArrayString) {
        for (u32 i = array->Count(); i-- > 0;)
            TextAt(array, i)->~LStr();
    }
    delete array;
}

// A new array holding copies of count elements; null when out of memory. data may point into
// another array of the record, including the one to be replaced.
LArray* MakeArray(u8 arrayType, const void* data, u32 count)
{
    LArray* array = new (std::nothrow) LArray(ElemSize(arrayType));
    if (!array)
        return nullptr;
    // A null data pointer gives an empty array whatever the count; ResetField clears array fields
    // this way.
    if (count == 0 || !data)
        return array;
    // Strings get raw room first and are then copy-constructed one by one. Copying their bytes
    // would duplicate the counted pointers without counting them.
    if (arrayType == kArrayString) {
        if (!array->InsertN(0, nullptr, count)) {
            delete array;
            return nullptr;
        }
        const LStr* texts = static_cast<const LStr*>(data);
        for (u32 i = 0; i < count; ++i)
            new (array->At(i)) LStr(texts[i]);
    } else if (!array->InsertN(0, data, count)) {
        delete array;
        return nullptr;
    }
    return array;
}

// Floats compare by their bits: -0 replaces 0, and a NaN stored again is no change.
bool ElementEquals(u8 arrayType, const void* a, const void* b)
{
    if (arrayType == kArrayString)
        return LStr::Equals(*static_cast<const LStr*>(a), *static_cast<const LStr*>(b));
    return std::memcmp(a, b, ElemSize(arrayType)) == 0;
}

// Brings a value to the form kept in the slot, so that old and new can be compared as plain bits.
// For a u8 field 0x1FF becomes 0xFF.
u64 TruncateToKind(u8 kind, u64 value)
{
    return kind == kFieldU8 ? (value & 0xFFu) : (value & 0xFFFFFFFFu);
}

f32 FloatOfBits(u64 bits)
{
    return std::bit_cast<f32>(u32(bits));
}

// After child came into parent: the heights on the way up grow as far as it needs.
void GrowHeights(CRecord* parent, const CRecord* child)
{
    // Stops at the first ancestor that is already higher than the subtree below it. A height 1
    // child put under a height 1 parent makes the parent 2 and a height 2 grandparent 3, while a
    // grandparent of 5 stays. Removals don't lower heights, so a stored height is an upper bound.
    u32 below = child->mHeight;
    for (CRecord* r = parent; r && r->mHeight <= below; r = r->mParent) {
        r->mHeight = u8(below + 1);
        below = r->mHeight;
    }
}

// The true height of the subtree, also stored in each of its records.
u32 CountHeights(CRecord* record)
{
    // A null or destroyed record counts 0 and a record without children 1. Storing lower heights
    // here leaves the ancestors' values valid as upper bounds.
    if (!record || !record->mClass)
        return 0;
    u32 below = 0;
    const CRecordClass* cls = record->mClass;
    for (u32 i = 0; i < cls->FieldCount(); ++i) {
        const CRecordField& f = cls->Field(i);
        if (f.mKind == kFieldRecord) {
            u32 h = CountHeights(record->Slot(i).mRecord);
            below = h > below ? h : below;
        } else if (f.mKind == kFieldList) {
            CRecordList* list = record->Slot(i).mList;
            for (u32 k = 0; k < list->Count(); ++k) {
                u32 h = CountHeights((*list)[k]);
                below = h > below ? h : below;
            }
        }
    }
    record->mHeight = u8(below + 1);
    return below + 1;
}

// Covers from up to but not including to. A list may hold null entries, which keep their place but
// have no index to store.
void Renumber(CRecordList* list, u32 from, u32 to)
{
    for (u32 i = from; i < to; ++i) {
        if (CRecord* item = (*list)[i])
            item->mListIndex = i32(i);
    }
}

// ---- Construction --------------------------------------------------------------------------

void DestroyFields(CRecord* record, u32 count)
{
    // Takes the first count fields down in reverse order of construction. A count below the
    // class's total serves ConstructRecord when a later field failed. Child records are deleted
    // recursively, without notices or undo.
    const CRecordClass* cls = record->mClass;
    for (u32 i = count; i-- > 0;) {
        const CRecordField& f = cls->Field(i);
        CRecordSlot& slot = record->Slot(i);
        switch (f.mKind) {
        case kFieldString:
            slot.mText.~LStr();
            break;
        case kFieldArray:
            DeleteArray(slot.mArray, f.mArrayType);
            break;
        case kFieldRecord:
            DeleteRecord(slot.mRecord);
            break;
        case kFieldList:
            if (CRecordList* list = slot.mList) {
                for (u32 k = list->Count(); k-- > 0;)
                    DeleteRecord((*list)[k]);
                delete list;
            }
            break;
        default:
            break;
        }
        slot.~CRecordSlot();
    }
}

// Sets up one slot from its description. On false nothing is left to free, so the caller unwinds
// just the fields before this one.
bool BuildField(CRecord* record, u32 index)
{
    const CRecordField& f = record->mClass->Field(index);
    CRecordSlot* slot = new (&record->Slot(index)) CRecordSlot;
    switch (f.mKind) {
    case kFieldI32:
    case kFieldU32:
    case kFieldU8:
    case kFieldFloat:
        slot->mBits = f.mDefault;
        return true;
    case kFieldString:
        new (&slot->mText) LStr(f.mDefaultText);
        return true;
    case kFieldArray:
        // Checked here because ElemSize would quietly treat an unknown type as 4 bytes wide.
        if (f.mArrayType > kArrayString)
            return false;
        slot->mArray = new (std::nothrow) LArray(ElemSize(f.mArrayType));
        return slot->mArray != nullptr;
    case kFieldList:
        slot->mList = new (std::nothrow) CRecordList;
        return slot->mList != nullptr;
    case kFieldRecord: {
        slot->mRecord = nullptr;
        if (f.IsOptional())
            return true;
        // A required sub-record is built at once, together with its own required ones. A class
        // whose required fields lead back to itself would recurse without end, so such a loop
        // needs an optional field.
        CRecord* sub = NewRecord(FindRecordClass(f.mClassFamily, f.mClassKind));
        if (!sub)
            return false;
        sub->mParent = record;
        sub->mFieldIndex = u8(index);
        slot->mRecord = sub;
        return true;
    }
    default:
        return false;
    }
}

// ---- Merge identity ------------------------------------------------------------------------

// The target of the last undoable value edit; shared by every tree of the process.
struct MergeIdentity {
    // False in the zeroed value, which therefore matches no edit.
    bool mValid;
    const CRecord* mRecord; // compared, never dereferenced; cleared when it is destroyed
    const CRecordClass* mClass;
    u8 mField;
    u8 mFieldIndex;
    i32 mListIndex;
    u32 mItem; // array item index, kNoIndex for a whole array, 0 for other fields
};

MergeIdentity gLastEdit = {};

// The field and list positions are taken along with the pointer, so a record that has moved in its
// list no longer counts as the same target.
MergeIdentity IdentityOf(const CRecord* record, u8 field, u32 item)
{
    return {true, record, record->mClass, field, record->mFieldIndex, record->mListIndex, item};
}

bool SameIdentity(const MergeIdentity& a, const MergeIdentity& b)
{
    return a.mValid && b.mValid && a.mRecord == b.mRecord && a.mClass == b.mClass &&
           a.mField == b.mField && a.mFieldIndex == b.mFieldIndex &&
           a.mListIndex == b.mListIndex && a.mItem == b.mItem;
}

// Merge when asked for and the target is the last edit's; otherwise this edit becomes the
// identity and starts a new record.
u8 ValueEditMode(const CRecord* record, u8 field, u32 item, bool merge)
{
    // The identity is stored even when merge is false, so a later merging edit can continue this
    // one. Three merging edits of one field give one new record and two merges; an undoable edit
    // of another field before the third makes that one start anew.
    MergeIdentity target = IdentityOf(record, field, item);
    if (merge && SameIdentity(gLastEdit, target))
        return kUndoMerge;
    gLastEdit = target;
    return kUndoNewRecord;
}

// An edit of array item 0 leaves a scalar's identity standing, since both use item 0, but
// SameIdentity still tells them apart by record or field.
void ClearIdentityUnlessItem(u32 item)
{
    if (gLastEdit.mValid && gLastEdit.mItem != item)
        gLastEdit = {};
}

// ---- Notices -------------------------------------------------------------------------------

// The hook of hookClass sees the notice first; the holder's listeners only when it returns 0.
void Deliver(CRecordRoot* holder, CRecordChange* change, const CRecordClass* hookClass)
{
    // A hook result other than 0 swallows the notice. For notices about an item entering or
    // leaving, callers pass the class of the parent, not of the item.
    if (hookClass && hookClass->CallHook(kHookChange, change) != 0)
        return;
    holder->Notify(change);
}

// Whether every field from the record up to the root is named.
bool PathIsNamed(const CRecord* record)
{
    // One unnamed field on the way makes everything below it run-time data, whose changes must not
    // mark the holder. A root has no parent and passes.
    for (const CRecord* r = record; r->mParent; r = r->mParent) {
        const CRecordField* f = FieldOf(r->mParent, r->mFieldIndex);
        if (!f || !f->IsNamed())
            return false;
    }
    return true;
}

void ApplyChangeRule(CRecord* record, LHandler* context, CRecordRoot* holder, u8 field, u32 kind,
                     u32 item, u32 moveDestination = kNoIndex)
{
    const CRecordField* f = FieldOf(record, field);
    if (!holder || !f)
        return;
    // A record that is linked to a parent but not in its place, as during an insertion or removal,
    // gets -1 here and reports nothing. A root gets 0 and goes on.
    i32 listIndex = GetListIndex(record);
    if (listIndex < 0)
        return;
    // Comes before the quiet test, because quiet suppresses the notice but not the modified mark.
    if (f->IsNamed() && PathIsNamed(record))
        holder->MarkModified();
    if (f->IsQuiet())
        return;
    // The last member is the destination for a move; for the other kinds it is the position of the
    // record itself in its parent's list, not of the changed item.
    CRecordChange change = {context, record, kind, field, item,
                            kind == CRecordChange::kItemMoved ? moveDestination : u32(listIndex)};
    Deliver(holder, &change, record->mClass);
}

// The kWillRemove notice of the item at index; whether the list still holds it there (a
// listener must not change the list, and if one did the removal is given up).
bool AnnounceRemoval(CRecord* record, LHandler* context, u8 field, u32 index, CRecord* item,
                     CRecordRoot* holder)
{
    // The item is still in its slot while the listeners run. Both the count and the entry are
    // compared afterwards, since a listener could have swapped the item without changing the
    // count.
    CRecordList* list = record->Slot(field).mList;
    u32 count = list->Count();
    CRecordChange change = {context, item, CRecordChange::kWillRemove, kNoField, index,
                            kNoIndex};
    Deliver(holder, &change, record->mClass);
    return list->Count() == count && (*list)[index] == item;
}

// The rest of a removal once the item (null or not) is out of its slot: the parent's
// kItemRemoved, the detach notices and the item's parent link cleared.
void FinishRemoval(CRecord* record, LHandler* context, u8 field, u32 index, CRecord* item,
                   CRecordRoot* holder, bool quiet)
{
    // From here on edits made to the item send no change notices, because GetListIndex no longer
    // finds it in place.
    if (item)
        item->mListIndex = -1;
    ApplyChangeRule(record, context, holder, field, CRecordChange::kItemRemoved, index);
    if (item) {
        if (!quiet)
            NotifyDetachedTree(item, context, holder, index);
        // The link is cut last, so that listeners of the detach notices can still climb from the
        // item to the root. Afterwards the item is a separate tree for the caller to keep or
        // delete.
        item->mParent = nullptr;
        item->mFieldIndex = 0;
    }
}

// The kWillInsert notice of item, linked to its parent but in no place yet; the insertion
// index, as a listener may have changed it.
u32 AnnounceInsertion(CRecord* record, LHandler* context, u8 field, u32 index, CRecord* item,
                      CRecordRoot* holder)
{
    // Linked before the notice so that listeners can reach the parent and root from the item; the
    // -1 shows that it has no position yet.
    item->mParent = record;
    item->mFieldIndex = field;
    item->mListIndex = -1;
    CRecordChange change = {context, item, CRecordChange::kWillInsert, kNoField, index,
                            kNoIndex};
    Deliver(holder, &change, record->mClass);
    // The value comes back as the listener left it and may lie past the end, so callers clamp it
    // to the count.
    return change.mItem;
}

// The rest of an insertion after its kWillInsert notice: the item at index (at most the
// count), the items after it renumbered, the undo record, the attach notices and the
// parent's kItemInserted. False (item deleted) when the list cannot grow.
bool PlaceListItem(CRecord* record, LHandler* context, u8 field, u32 index, CRecord* item,
                   CRecordRoot* holder, bool quiet)
{
    CRecordList* list = record->Slot(field).mList;
    // The list has to grow before anything is recorded or announced, so a failure leaves neither
    // an undo record nor an attach notice.
    if (!list->InsertOne(index, item)) {
        DeleteRecord(item);
        return false;
    }
    if (item) {
        item->mParent = record;
        item->mFieldIndex = field;
        GrowHeights(record, item);
    }
    // Starts at index itself, so this also gives the new item its list index. It has to precede
    // the notices, which depend on valid positions.
    Renumber(list, index, list->Count());
    if (context && holder) {
        // A structural edit ends merging; otherwise a following value edit could be folded into an
        // undo record older than this insertion.
        ClearRecordMergeIdentity();
        UndoListInsert(context, holder, record, field, index, item);
    }
    if (item && !quiet)
        NotifyAttachedTree(item, context, holder, index);
    ApplyChangeRule(record, context, holder, field, CRecordChange::kItemInserted, index);
    return true;
}

} // namespace

// ---- Construction --------------------------------------------------------------------------

size_t RecordSize(const CRecordClass* cls)
{
    // The header and the slots share one allocation, so this is also the number of bytes
    // ConstructRecord's memory must have.
    return sizeof(CRecord) + (cls ? size_t(cls->FieldCount()) * sizeof(CRecordSlot) : 0);
}

// Builds a record in memory the caller supplies and still owns if null comes back.
CRecord* ConstructRecord(void* memory, const CRecordClass* cls)
{
    // Starts without links, outside any list and with height 1, the height of a record without
    // children.
    CRecord* record = new (memory) CRecord{nullptr, nullptr, nullptr, -1, 0, 1};
    if (!cls)
        return nullptr;
    record->mClass = cls;
    u32 count = cls->FieldCount();
    for (u32 i = 0; i < count; ++i) {
        // Field i has cleaned up after itself, so just the i fields before it are destroyed.
        if (!BuildField(record, i)) {
            DestroyFields(record, i);
            record->mClass = nullptr;
            return nullptr;
        }
        // Required sub-records exist from the start and must be counted in the height, or the
        // depth check would later let too deep a tree through.
        const CRecordField& f = cls->Field(i);
        if (f.mKind == kFieldRecord && record->Slot(i).mRecord)
            GrowHeights(record, record->Slot(i).mRecord);
    }
    // The hook runs when every field is built, so it can read and set them. A result other than 0
    // refuses the record, and all fields are taken down again.
    if (cls->CallHook(kHookConstructed, record) != 0) {
        DestroyFields(record, count);
        record->mClass = nullptr;
        return nullptr;
    }
    return record;
}

// Returns null for a null class, for lack of memory or when construction is refused; in the last
// case the block is freed here because ConstructRecord leaves it alone.
CRecord* NewRecord(const CRecordClass* cls)
{
    if (!cls)
        return nullptr;
    void* memory = ::operator new(RecordSize(cls), std::nothrow);
    if (!memory)
        return nullptr;
    CRecord* record = ConstructRecord(memory, cls);
    if (!record)
        ::operator delete(memory);
    return record;
}

// Ends the contents but keeps the memory, which suits a record built in a caller's own block. The
// cleared class makes a second call do nothing.
void DestroyRecord(CRecord* record)
{
    if (!record || !record->mClass)
        return;
    // A record made later at the same address must not continue this one's undo record.
    if (gLastEdit.mRecord == record)
        ClearRecordMergeIdentity();
    DestroyFields(record, record->mClass->FieldCount());
    record->mClass = nullptr;
}

// For records from NewRecord, whose block it frees. It doesn't take the record out of its parent's
// slot, so the caller must have done that or be destroying the parent too.
void DeleteRecord(CRecord* record)
{
    if (!record)
        return;
    DestroyRecord(record);
    record->~CRecord();
    ::operator delete(record);
}

// ---- Navigation ----------------------------------------------------------------------------

u32 RecordLevel(const CRecord* record)
{
    // A root is level 1, and so is null.
    u32 level = 1;
    for (const CRecord* r = record; r && r->mParent; r = r->mParent)
        ++level;
    return level;
}

bool RecordFitsBelow(const CRecord* parent, CRecord* item)
{
    if (!item)
        return true;
    // Level plus height is the deepest level the item would reach: a parent on level 3 and an item
    // of height 2 end on level 5.
    u32 level = RecordLevel(parent);
    // The stored height may be more than the true one after removals: count before refusing.
    return level + item->mHeight <= kRecordMaxDepth ||
           level + CountHeights(item) <= kRecordMaxDepth;
}

CRecordRoot* GetRecordRoot(const CRecord* record)
{
    if (!record)
        return nullptr;
    // The holder is read from the topmost record. A tree that isn't attached usually yields null,
    // which switches off undo and notices in the edits below.
    while (record->mParent)
        record = record->mParent;
    return record->mHolder;
}

CRecord* GetSubRecord(const CRecord* record, u8 field)
{
    return FieldOfKind(record, field, kFieldRecord) ? record->Slot(field).mRecord : nullptr;
}

CRecord* GetListItem(const CRecord* record, u8 field, u32 index)
{
    // Null can mean a wrong field, an index past the end or an entry that is itself null;
    // GetListCount tells the last two apart.
    if (!FieldOfKind(record, field, kFieldList))
        return nullptr;
    const CRecordList* list = record->Slot(field).mList;
    return index < list->Count() ? (*list)[index] : nullptr;
}

u32 GetListCount(const CRecord* record, u8 field)
{
    return FieldOfKind(record, field, kFieldList) ? record->Slot(field).mList->Count() : 0;
}

// Returns the position after checking that the parent's slot really holds this record. A root and
// a sub-record in place both give 0, and a stale or missing link gives -1.
i32 GetListIndex(const CRecord* record)
{
    if (!record)
        return -1;
    const CRecord* parent = record->mParent;
    if (!parent)
        return 0;
    const CRecordField* f = FieldOf(parent, record->mFieldIndex);
    if (!f)
        return -1;
    const CRecordSlot& slot = parent->Slot(record->mFieldIndex);
    if (f->mKind == kFieldRecord)
        return slot.mRecord == record ? 0 : -1;
    if (f->mKind == kFieldList) {
        i32 index = record->mListIndex;
        // The stored index is trusted only if that entry points back to the record, which catches
        // an item that is linked but not yet inserted or already removed.
        if (index < 0 || u32(index) >= slot.mList->Count() || (*slot.mList)[u32(index)] != record)
            return -1;
        return index;
    }
    return -1;
}

u32 GetArrayLength(const CRecord* record, u8 field)
{
    return FieldOfKind(record, field, kFieldArray) ? record->Slot(field).mArray->Count() : 0;
}

const void* GetArrayData(const CRecord* record, u8 field)
{
    if (!FieldOfKind(record, field, kFieldArray))
        return nullptr;
    const LArray* array = record->Slot(field).mArray;
    // An empty array gives null as well. The pointer goes stale once SetArrayField replaces the
    // array or an insertion moves its elements.
    return array->Count() ? array->Data() : nullptr;
}

i32 GetI32Field(const CRecord* record, u8 field)
{
    return i32(GetU32Field(record, field));
}

// Reads the three integer kinds alike, so an i32 field holding -1 comes back as 0xFFFFFFFF, which
// GetI32Field turns into -1 again.
u32 GetU32Field(const CRecord* record, u8 field)
{
    const CRecordField* f = FieldOf(record, field);
    return f && IsScalarKind(f->mKind) ? u32(record->Slot(field).mBits) : 0;
}

// Keeps the low byte when the field is wider: 300 reads as 44.
u8 GetU8Field(const CRecord* record, u8 field)
{
    return u8(GetU32Field(record, field));
}

f32 GetFloatField(const CRecord* record, u8 field)
{
    return FieldOfKind(record, field, kFieldFloat) ? FloatOfBits(record->Slot(field).mBits) : 0.0f;
}

LStr GetStringField(const CRecord* record, u8 field)
{
    return FieldOfKind(record, field, kFieldString) ? record->Slot(field).mText : LStr();
}

// ---- Value setters -------------------------------------------------------------------------

void SetScalarField(CRecord* record, LHandler* context, u8 field, u64 value, bool merge)
{
    const CRecordField* f = FieldOf(record, field);
    if (!f || !IsScalarKind(f->mKind))
        return;
    CRecordSlot& slot = record->Slot(field);
    u64 newBits = TruncateToKind(f->mKind, value);
    u64 oldBits = slot.mBits;
    bool unchanged = newBits == oldBits;
    CRecordRoot* holder = GetRecordRoot(record);
    // Called even when the value is unchanged, with a flag saying so, and before the slot is
    // written. The target thus becomes the merge identity either way.
    if (context && holder) {
        u8 mode = ValueEditMode(record, field, 0, merge);
        UndoScalarEdit(context, holder, record, field, oldBits, newBits, unchanged, mode);
    }
    // An equal value neither marks the holder nor sends a notice.
    if (unchanged)
        return;
    slot.mBits = newBits;
    ApplyChangeRule(record, context, holder, field, CRecordChange::kFieldChanged, 0);
}

void SetI32Field(CRecord* record, LHandler* context, u8 field, i32 value, bool merge)
{
    // Going through u32 stops the sign from spreading into the upper half: -1 travels as
    // 0xFFFFFFFF, the form the slot keeps.
    SetScalarField(record, context, field, u64(u32(value)), merge);
}

void SetU32Field(CRecord* record, LHandler* context, u8 field, u32 value, bool merge)
{
    SetScalarField(record, context, field, value, merge);
}

void SetU8Field(CRecord* record, LHandler* context, u8 field, u8 value, bool merge)
{
    SetScalarField(record, context, field, value, merge);
}

void SetBoolField(CRecord* record, LHandler* context, u8 field, bool value, bool merge)
{
    SetScalarField(record, context, field, value ? 1 : 0, merge);
}

// Here merge comes before value, unlike in the other setters. Since bool and f32 convert to each
// other, swapped arguments would still compile.
void SetFloatField(CRecord* record, LHandler* context, u8 field, bool merge, f32 value)
{
    if (!FieldOfKind(record, field, kFieldFloat))
        return;
    CRecordSlot& slot = record->Slot(field);
    f32 old = FloatOfBits(slot.mBits);
    // By the bits, as array elements: -0 over 0 is a change, the same NaN again is none.
    u32 bits = std::bit_cast<u32>(value);
    bool unchanged = u32(slot.mBits) == bits;
    CRecordRoot* holder = GetRecordRoot(record);
    if (context && holder) {
        u8 mode = ValueEditMode(record, field, 0, merge);
        UndoFloatEdit(context, holder, record, field, old, value, unchanged, mode);
    }
    if (unchanged)
        return;
    slot.mBits = bits;
    ApplyChangeRule(record, context, holder, field, CRecordChange::kFieldChanged, 0);
}

void SetStringField(CRecord* record, LHandler* context, u8 field, const LStr& value, bool merge)
{
    if (!FieldOfKind(record, field, kFieldString))
        return;
    // The slot keeps its old text until the undo call has had both texts.
    CRecordSlot& slot = record->Slot(field);
    bool unchanged = LStr::Equals(slot.mText, value);
    CRecordRoot* holder = GetRecordRoot(record);
    if (context && holder) {
        u8 mode = ValueEditMode(record, field, 0, merge);
        UndoStringEdit(context, holder, record, field, slot.mText, value, unchanged, mode);
    }
    if (unchanged)
        return;
    slot.mText = value;
    ApplyChangeRule(record, context, holder, field, CRecordChange::kFieldChanged, 0);
}

void SetArrayField(CRecord* record, LHandler* context, u8 field, const void* data, u32 count,
                   bool merge)
{
    // Ends a run of merging edits to single items or other fields, even if this call then turns
    // out to change nothing.
    ClearIdentityUnlessItem(kNoIndex);
    const CRecordField* f = FieldOfKind(record, field, kFieldArray);
    if (!f)
        return;
    // Built first, so that running out of memory changes nothing and records nothing.
    LArray* fresh = MakeArray(f->mArrayType, data, count);
    if (!fresh)
        return;
    CRecordSlot& slot = record->Slot(field);
    CRecordRoot* holder = GetRecordRoot(record);
    // There is no comparison with the old contents: storing an equal array still records undo and
    // sends a notice.
    if (context && holder) {
        u8 mode = ValueEditMode(record, field, kNoIndex, merge);
        UndoArrayEdit(context, holder, record, field, slot.mArray, fresh, mode);
    }
    // The old array goes last, because data may point into it and the undo call has just used it.
    DeleteArray(slot.mArray, f->mArrayType);
    slot.mArray = fresh;
    ApplyChangeRule(record, context, holder, field, CRecordChange::kFieldChanged, kNoIndex);
}

void SetArrayItem(CRecord* record, LHandler* context, u8 field, u32 index, const void* value,
                  bool merge)
{
    ClearIdentityUnlessItem(index);
    const CRecordField* f = FieldOfKind(record, field, kFieldArray);
    if (!f || !value)
        return;
    LArray* array = record->Slot(field).mArray;
    // An index at or past the end is ignored; growing the array is left to InsertArrayItem.
    if (index >= array->Count())
        return;
    u8 type = f->mArrayType;
    void* element = array->At(index);
    bool unchanged = ElementEquals(type, element, value);
    CRecordRoot* holder = GetRecordRoot(record);
    if (context && holder) {
        u8 mode = ValueEditMode(record, field, index, merge);
        UndoArrayItemEdit(context, holder, record, field, index, element, value, unchanged, mode);
    }
    if (unchanged)
        return;
    // A string is assigned so that its text is counted properly. The other types use memmove
    // because value may point to the very element being set.
    if (type == kArrayString)
        *static_cast<LStr*>(element) = *static_cast<const LStr*>(value);
    else
        std::memmove(element, value, ElemSize(type));
    ApplyChangeRule(record, context, holder, field, CRecordChange::kFieldChanged, index);
}

// ---- Structural edits ----------------------------------------------------------------------

bool InsertArrayItem(CRecord* record, LHandler* context, u8 field, u32 index, const void* value)
{
    const CRecordField* f = FieldOfKind(record, field, kFieldArray);
    if (!f || !value)
        return false;
    LArray* array = record->Slot(field).mArray;
    // An index past the end becomes an append, and the clamped index is what undo and the notice
    // report.
    if (index > array->Count())
        index = array->Count();
    u8 type = f->mArrayType;
    // value may point into the array, which the insertion moves.
    if (type == kArrayString) {
        LStr text = *static_cast<const LStr*>(value);
        // Opens a gap of raw bytes, in which the next step constructs the string; assigning to it
        // would treat those bytes as a live LStr.
        if (!array->InsertN(index, nullptr, 1))
            return false;
        new (array->At(index)) LStr(text);
    } else {
        u8 bytes[4];
        std::memcpy(bytes, value, ElemSize(type));
        if (!array->InsertOne(index, bytes))
            return false;
    }
    CRecordRoot* holder = GetRecordRoot(record);
    // Written after the insertion so that a failed one leaves no record to undo.
    if (context && holder) {
        ClearRecordMergeIdentity();
        UndoArrayInsert(context, holder, record, field, index, array->At(index));
    }
    ApplyChangeRule(record, context, holder, field, CRecordChange::kItemInserted, index);
    return true;
}

void RemoveArrayItem(CRecord* record, LHandler* context, u8 field, u32 index)
{
    const CRecordField* f = FieldOfKind(record, field, kFieldArray);
    if (!f)
        return;
    LArray* array = record->Slot(field).mArray;
    if (index >= array->Count())
        return;
    CRecordRoot* holder = GetRecordRoot(record);
    // Recorded first, because the undo call needs the element while it still exists.
    if (context && holder) {
        ClearRecordMergeIdentity();
        UndoArrayRemove(context, holder, record, field, index, array->At(index));
    }
    // The string has to be destroyed before Remove closes the gap over its bytes.
    if (f->mArrayType == kArrayString)
        TextAt(array, index)->~LStr();
    array->Remove(index, 1);
    ApplyChangeRule(record, context, holder, field, CRecordChange::kItemRemoved, index);
}

// Puts sub, which may be null, into the field and returns the old record, which the caller then
// owns. Null comes back if there was none or nothing was replaced.
CRecord* ReplaceSubRecord(CRecord* record, LHandler* context, u8 field, CRecord* sub)
{
    const CRecordField* f = FieldOfKind(record, field, kFieldRecord);
    if (!f)
        return nullptr;
    CRecordSlot& slot = record->Slot(field);
    CRecord* old = slot.mRecord;
    // Returning null here keeps SetSubRecord from deleting a record that is still in its slot.
    if (sub == old)
        return nullptr;
    // Too deep a sub-record is deleted and the old one stays in place.
    if (!RecordFitsBelow(record, sub)) {
        DeleteRecord(sub);
        return nullptr;
    }
    CRecordRoot* holder = GetRecordRoot(record);
    if (context && holder) {
        ClearRecordMergeIdentity();
        UndoSubRecordReplace(context, holder, record, field, old, sub);
    }
    slot.mRecord = sub;
    if (sub) {
        sub->mParent = record;
        sub->mFieldIndex = field;
        // A sub-record is found through its field alone, so an index left over from a list is
        // wiped.
        sub->mListIndex = -1;
        GrowHeights(record, sub);
    }
    // The old record is announced as leaving while the slot already holds the new one. Its parent
    // link stays until the notices are out, so that listeners can still climb to the root.
    if (old) {
        if (!f->IsQuiet())
            NotifyDetachedTree(old, context, holder, 0);
        old->mParent = nullptr;
        old->mFieldIndex = 0;
    }
    if (sub && !f->IsQuiet())
        NotifyAttachedTree(sub, context, holder, 0);
    ApplyChangeRule(record, context, holder, field, CRecordChange::kFieldChanged, 0);
    return old;
}

void SetSubRecord(CRecord* record, LHandler* context, u8 field, CRecord* sub)
{
    // The null returned for a refused or pointless replacement is harmless, as DeleteRecord
    // ignores it.
    DeleteRecord(ReplaceSubRecord(record, context, field, sub));
}

// Takes ownership of item on every path: it ends up in the list, or is deleted and false is
// returned. A null item is accepted and makes an empty entry.
bool InsertListRecord(CRecord* record, LHandler* context, u8 field, u32 index, CRecord* item)
{
    const CRecordField* f = FieldOfKind(record, field, kFieldList);
    if (!f) {
        DeleteRecord(item);
        return false;
    }
    if (!RecordFitsBelow(record, item)) {
        DeleteRecord(item);
        return false;
    }
    CRecordList* list = record->Slot(field).mList;
    if (index > list->Count())
        index = list->Count();
    CRecordRoot* holder = GetRecordRoot(record);
    bool quiet = f->IsQuiet();
    // Clamped before the notice and again after it. In a list of 3, index 10 is announced as 3,
    // and if a listener sets 7 the item still goes to 3.
    if (item && !quiet && holder) {
        index = AnnounceInsertion(record, context, field, index, item, holder);
        if (index > list->Count())
            index = list->Count();
    }
    return PlaceListItem(record, context, field, index, item, holder, quiet);
}

// Swaps one entry without undo but with the notices of a removal and an insertion. It owns item
// from the start and deletes it when it returns false.
bool ReplaceListRecord(CRecord* record, u8 field, u32 index, CRecord* item)
{
    const CRecordField* f = FieldOfKind(record, field, kFieldList);
    CRecordList* list = f ? record->Slot(field).mList : nullptr;
    if (!list || index >= list->Count() || !RecordFitsBelow(record, item)) {
        DeleteRecord(item);
        return false;
    }
    CRecordRoot* holder = GetRecordRoot(record);
    bool quiet = f->IsQuiet();
    u32 count = list->Count();
    CRecord* old = (*list)[index];
    // If the removal is given up, the old record stays where it is and the new one is deleted.
    if (old && !quiet && holder && !AnnounceRemoval(record, nullptr, field, index, old, holder)) {
        DeleteRecord(item);
        return false;
    }
    // Out, as RemoveListRecord takes it out, but its slot stays (holding null), so that no
    // other item moves.
    (*list)[index] = nullptr;
    FinishRemoval(record, nullptr, field, index, old, holder, quiet);
    DeleteRecord(old);
    auto slotKept = [&] { return list->Count() == count && (*list)[index] == nullptr; };
    // No kWillInsert has been sent yet, so the full insertion with its own notice takes over.
    if (!slotKept()) // a listener changed the list, which it must not
        return InsertListRecord(record, nullptr, field, index, item);
    u32 to = index;
    if (item && !quiet && holder) {
        to = AnnounceInsertion(record, nullptr, field, index, item, holder);
        // Here the kWillInsert notice is already out, so the item is placed directly and isn't
        // announced twice.
        if (!slotKept())
            return PlaceListItem(record, nullptr, field, to < list->Count() ? to : list->Count(),
                                 item, holder, quiet);
        // With 4 entries, index 1 and a listener asking for 3, dropping the empty slot leaves 3
        // entries and the item is appended at 3.
        if (to != index) {
            // The listener moved the insertion: the slot goes and the item goes there.
            list->Remove(index, 1);
            Renumber(list, index, list->Count());
            if (to > list->Count())
                to = list->Count();
            return PlaceListItem(record, nullptr, field, to, item, holder, quiet);
        }
    }
    // In, into the slot.
    (*list)[index] = item;
    // The slot kept its place, so no neighbour needs renumbering and the index is set by hand.
    if (item) {
        item->mParent = record;
        item->mFieldIndex = field;
        item->mListIndex = i32(index);
        GrowHeights(record, item);
        if (!quiet)
            NotifyAttachedTree(item, nullptr, holder, index);
    }
    ApplyChangeRule(record, nullptr, holder, field, CRecordChange::kItemInserted, index);
    return true;
}

// Hands the item to the caller, cut loose from the tree. Null can also mean a bad index, an entry
// that was null or a removal that was given up.
CRecord* RemoveListRecord(CRecord* record, LHandler* context, u8 field, u32 index)
{
    const CRecordField* f = FieldOfKind(record, field, kFieldList);
    if (!f)
        return nullptr;
    CRecordList* list = record->Slot(field).mList;
    if (index >= list->Count())
        return nullptr;
    CRecordRoot* holder = GetRecordRoot(record);
    bool quiet = f->IsQuiet();
    CRecord* item = (*list)[index];
    // The undo record comes after the notice, so that an abandoned removal leaves none.
    if (item && !quiet && holder && !AnnounceRemoval(record, context, field, index, item, holder))
        return nullptr;
    // Written while the list still has its old order and the item is in it.
    if (context && holder) {
        ClearRecordMergeIdentity();
        UndoListRemove(context, holder, record, field, index, item);
    }
    list->Remove(index, 1);
    // The items after the gap moved down by one and need their new positions before the notices go
    // out.
    Renumber(list, index, list->Count());
    FinishRemoval(record, context, field, index, item, holder, quiet);
    return item;
}

void DeleteListRecord(CRecord* record, LHandler* context, u8 field, u32 index)
{
    DeleteRecord(RemoveListRecord(record, context, field, index));
}

void MoveListRecord(CRecord* record, LHandler* context, u8 field, u32 from, u32 to)
{
    if (!FieldOfKind(record, field, kFieldList))
        return;
    CRecordList* list = record->Slot(field).mList;
    u32 count = list->Count();
    if (from >= count)
        return;
    // The argument names a gap in the list as it was before the move. For A B C D, moving 0 to gap
    // 2 gives destination 1 and B A C D; moving 3 to gap 1 gives A D B C. The gaps on either side
    // of the item change nothing.
    u32 target = to < count ? to : count;
    u32 destination = from < target ? target - 1 : target;
    if (destination == from)
        return;
    CRecordRoot* holder = GetRecordRoot(record);
    if (context && holder) {
        ClearRecordMergeIdentity();
        // Undo gets the gap position, while the notice below gets the final index.
        UndoListMove(context, holder, record, field, from, target);
    }
    CRecord** items = list->Data();
    CRecord* item = items[from];
    // Shifts just the items between the two positions by one, towards the place the item left.
    if (from < destination)
        std::memmove(items + from, items + from + 1, (destination - from) * sizeof(CRecord*));
    else
        std::memmove(items + destination + 1, items + destination,
                     (from - destination) * sizeof(CRecord*));
    items[destination] = item;
    // Positions outside this range are unchanged, so renumbering stops at the higher end, which is
    // included.
    u32 low = from < destination ? from : destination;
    u32 high = from < destination ? destination : from;
    Renumber(list, low, high + 1);
    ApplyChangeRule(record, context, holder, field, CRecordChange::kItemMoved, from, destination);
}

// ---- Resets and raw writes -----------------------------------------------------------------

void ResetField(CRecord* record, u8 field)
{
    // The setters are called without a context, so a reset can't be undone, but a holder is still
    // marked and notified.
    const CRecordField* f = FieldOf(record, field);
    if (!f)
        return;
    switch (f->mKind) {
    case kFieldI32:
    case kFieldU32:
    case kFieldU8:
        SetScalarField(record, nullptr, field, f->mDefault, false);
        break;
    case kFieldFloat:
        SetFloatField(record, nullptr, field, false, FloatOfBits(f->mDefault));
        break;
    case kFieldString:
        SetStringField(record, nullptr, field, LStr(f->mDefaultText), false);
        break;
    case kFieldArray:
        SetArrayField(record, nullptr, field, nullptr, 0, false);
        break;
    case kFieldRecord:
        // An optional sub-record is removed, whereas a required one is reset in place, so its
        // field never becomes null here.
        if (f->IsOptional())
            SetSubRecord(record, nullptr, field, nullptr);
        else
            ResetRecord(record->Slot(field).mRecord);
        break;
    case kFieldList:
        // Deletes from the end, which spares renumbering, and reads the count anew each round
        // because listeners run in between.
        for (u32 n = GetListCount(record, field); n > 0; n = GetListCount(record, field))
            DeleteListRecord(record, nullptr, field, n - 1);
        break;
    default:
        break;
    }
}

void ResetRecord(CRecord* record)
{
    if (!record || !record->mClass)
        return;
    // Otherwise a merging edit after the reset could be joined to an undo record from before it.
    ClearRecordMergeIdentity();
    const CRecordClass* cls = record->mClass;
    for (u32 i = cls->FieldCount(); i-- > 0;) {
        // Unnamed fields hold run-time state and keep their values.
        if (cls->Field(i).IsNamed())
            ResetField(record, u8(i));
    }
    // Run again as after construction, so that defaults the class sets in its hook come back; here
    // its result has no effect.
    cls->CallHook(kHookConstructed, record);
}

// Replaces the contents without undo, modified mark or notice, and leaves the merge identity
// alone. On false the old array is untouched.
bool SetArrayRaw(CRecord* record, u8 field, const void* data, u32 count)
{
    const CRecordField* f = FieldOfKind(record, field, kFieldArray);
    if (!f)
        return false;
    LArray* fresh = MakeArray(f->mArrayType, data, count);
    if (!fresh)
        return false;
    CRecordSlot& slot = record->Slot(field);
    DeleteArray(slot.mArray, f->mArrayType);
    slot.mArray = fresh;
    return true;
}

// ---- Change plumbing -----------------------------------------------------------------------

void NotifyFieldChange(CRecord* record, LHandler* context, CRecordRoot* holder, u8 field,
                       u32 item)
{
    // Gives code that changed a field without a setter the same marking and notice rules as the
    // setters.
    ApplyChangeRule(record, context, holder, field, CRecordChange::kFieldChanged, item);
}

void NotifyAttachedTree(CRecord* record, LHandler* context, CRecordRoot* holder, u32 listIndex)
{
    if (!holder || !record || !record->mClass)
        return;
    const CRecordClass* cls = record->mClass;
    CRecordChange change = {context, record, CRecordChange::kTreeAttached, kNoField, kNoIndex,
                            listIndex};
    // A record is announced before its children, each through the hook of its own class.
    Deliver(holder, &change, cls);
    for (u32 i = 0; i < cls->FieldCount(); ++i) {
        const CRecordField& f = cls->Field(i);
        // Everything below a quiet field is passed over, not just the field itself.
        if (f.IsQuiet())
            continue;
        if (f.mKind == kFieldRecord) {
            NotifyAttachedTree(record->Slot(i).mRecord, context, holder, 0);
        } else if (f.mKind == kFieldList) {
            CRecordList* list = record->Slot(i).mList;
            for (u32 k = 0; k < list->Count(); ++k)
                NotifyAttachedTree((*list)[k], context, holder, k);
        }
    }
}

void NotifyDetachedTree(CRecord* record, LHandler* context, CRecordRoot* holder, u32 listIndex)
{
    if (!holder || !record || !record->mClass)
        return;
    const CRecordClass* cls = record->mClass;
    // Mirrors NotifyAttachedTree backwards: the last field and last item come first, and the
    // record itself follows its children.
    for (u32 i = cls->FieldCount(); i-- > 0;) {
        const CRecordField& f = cls->Field(i);
        if (f.IsQuiet())
            continue;
        if (f.mKind == kFieldRecord) {
            NotifyDetachedTree(record->Slot(i).mRecord, context, holder, 0);
        } else if (f.mKind == kFieldList) {
            CRecordList* list = record->Slot(i).mList;
            for (u32 k = list->Count(); k-- > 0;) {
                // Tested again because a listener may have shortened the list since the loop
                // began.
                if (k < list->Count())
                    NotifyDetachedTree((*list)[k], context, holder, k);
            }
        }
    }
    CRecordChange change = {context, record, CRecordChange::kTreeDetached, kNoField, kNoIndex,
                            listIndex};
    Deliver(holder, &change, cls);
}

void ClearRecordMergeIdentity()
{
    gLastEdit = {};
}

/*
 * Records edits of a record tree as undo payloads and plays them back in either direction. A
 * writer at the end of the file opens an edit together with its matching replay, then writes its
 * values so that they can be read from both ends: redo reads forwards, undo reads the same items
 * from last to first. Records are addressed by a path from the holder's root, and inserted,
 * removed or replaced ones are kept as tree snapshots, so no payload holds a record's address. The
 * write order of a writer and the read order of its replay must change together.
 */
#include "document/CRecordUndo.h"

#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/CUndoFind.h"
#include "document/CUndoService.h"
#include "foundation/LArray.h"
#include "foundation/LStrArray.h"

#include <cstring>

namespace {

// Each replay gets as context the holder that Open passed to BeginEdit; redo is nonzero for a redo
// and zero for an undo, which is why the replays pass !redo as the backwards flag.
void ReplayScalar(void* context, CUndoReader* reader, u8 redo);
void ReplayFloat(void* context, CUndoReader* reader, u8 redo);
void ReplayString(void* context, CUndoReader* reader, u8 redo);
void ReplayArray(void* context, CUndoReader* reader, u8 redo);
void ReplayArrayItem(void* context, CUndoReader* reader, u8 redo);
void ReplayArrayInsert(void* context, CUndoReader* reader, u8 redo);
void ReplayArrayRemove(void* context, CUndoReader* reader, u8 redo);
void ReplayListInsert(void* context, CUndoReader* reader, u8 redo);
void ReplayListRemove(void* context, CUndoReader* reader, u8 redo);
void ReplayListMove(void* context, CUndoReader* reader, u8 redo);
void ReplaySubRecord(void* context, CUndoReader* reader, u8 redo);

// ---- Writing -------------------------------------------------------------------------------

CUndoWriter* Open(LHandler* context, CRecordRoot* holder, CUndoReplay replay, bool unchanged,
                  u8 mode)
{
    // Null when the context has no undo service or BeginEdit gives no writer. The payload writers
    // then return at once and nothing is recorded.
    CUndoService* service = FindUndoService(context);
    if (!service)
        return nullptr;
    return service->BeginEdit(holder, replay, unchanged ? kUndoUnchanged : kUndoChanged, mode);
}

CUndoWriter* OpenStructural(LHandler* context, CRecordRoot* holder, CUndoReplay replay)
{
    // Insertions, removals, moves and sub-record replacements go through here: they are recorded
    // as changed, with no unchanged flag for the caller to pass.
    return Open(context, holder, replay, false, kUndoStructural);
}

u8 ArrayTypeOf(const CRecord* record, u8 field)
{
    return record->mClass->Field(field).mArrayType;
}

u32 ElementSize(u8 arrayType)
{
    // One byte for kArrayU8, four for the other number types. Strings are handled before this size
    // matters, so the 4 it gives for kArrayString is not the size of a text.
    return arrayType == kArrayU8 ? 1 : 4;
}

void WritePath(CUndoWriter* writer, const CRecord* record, u8 field)
{
    // Layout: the field, kNoIndex as a mark, a (field, index) pair for each step from the record
    // up to the root, then kNoField. For field 3 of item 2 in the root's list field 5 this writes
    // 3, kNoIndex, 5, 2, kNoField. The marks tell ReadPath where the steps stop in either
    // direction.
    writer->WriteU8(field);
    writer->WriteU32(kNoIndex);
    for (const CRecord* r = record; r->mParent; r = r->mParent) {
        const CRecordField& f = r->mParent->mClass->Field(r->mFieldIndex);
        u32 index = kNoIndex;
        // A sub-record step stores 0 and not kNoIndex, because a backwards read takes kNoIndex for
        // the end of the steps and would drop the rest of the path.
        if (f.mKind == kFieldRecord)
            index = 0;
        else if (f.mKind == kFieldList && r->mListIndex >= 0)
            index = u32(r->mListIndex);
        writer->WriteU8(r->mFieldIndex);
        writer->WriteU32(index);
    }
    writer->WriteU8(kNoField);
}

void WriteElement(CUndoWriter* writer, u8 arrayType, const void* element)
{
    // For a string array element points to an LStr, for the others to the raw number.
    if (arrayType == kArrayString)
        writer->WriteString(*static_cast<const LStr*>(element));
    else
        writer->Write(element, ElementSize(arrayType));
}

// A class is named in snapshots by its registration pair, never by its address: family in the
// high half, kind in the low half; 0 for a null record.
u64 ClassReference(const CRecordClass* cls)
{
    // Family 2 with kind 7 gives 0x0000000200000007; ReadTree takes the pair apart again with a
    // shift by 32 and a cast to u32.
    return (u64(cls->Family()) << 32) | cls->Kind();
}

void WriteTree(CUndoWriter* writer, const CRecord* record)
{
    // A null record is one single 0, which reads the same from both ends and needs no closing
    // reference.
    if (!record || !record->mClass) {
        writer->WriteU64(0);
        return;
    }
    const CRecordClass* cls = record->mClass;
    // The reference stands before and after the fields: the snapshot holds no field kinds or array
    // types, so a reader needs the class first, whichever end it comes from.
    writer->WriteU64(ClassReference(cls));
    for (u32 i = 0; i < cls->FieldCount(); ++i) {
        const CRecordField& f = cls->Field(i);
        const CRecordSlot& slot = record->Slot(i);
        switch (f.mKind) {
        case kFieldString:
            writer->WriteString(slot.mText);
            break;
        case kFieldArray:
            writer->WriteArray(f.mArrayType, slot.mArray->Data(), slot.mArray->Count());
            break;
        case kFieldRecord:
            WriteTree(writer, slot.mRecord);
            break;
        case kFieldList: {
            u32 count = slot.mList->Count();
            // Written again after the items, so that a backwards read also learns the number of
            // items before it meets them.
            writer->WriteU32(count);
            for (u32 k = 0; k < count; ++k)
                WriteTree(writer, (*slot.mList)[k]);
            writer->WriteU32(count);
            break;
        }
        default:
            // The remaining kinds are kept as the slot's raw 64 bits, with no conversion on the
            // way out or back.
            writer->WriteU64(slot.mBits);
            break;
        }
    }
    writer->WriteU64(ClassReference(cls));
}

// ---- Reading -------------------------------------------------------------------------------

CRecordRoot* HolderOf(void* context)
{
    // The cast is only valid because the service was given a CRecordRoot pointer; a pointer to a
    // derived holder turned straight into void* could have another address.
    return static_cast<CRecordRoot*>(context);
}

// One step from a parent to its child: the field in the parent and the index in its list, or 0 for
// a sub-record.
struct PathStep {
    u8 mField;
    u32 mIndex;
};

// Reads a path in the replay's direction and resolves it from the holder's root. The whole
// path is read even when it no longer resolves, so that the reads after it stay in step.
CRecord* ReadPath(CUndoReader* reader, bool backwards, CRecordRoot* holder, u8* field)
{
    LArrayOf<PathStep> steps; // from the root down
    *field = kNoField;
    // Forwards the path climbs from the record to the root, so each step is put in front of the
    // earlier ones. Backwards it comes down from the root and steps are appended. Both ways leave
    // steps in root-first order.
    if (!backwards) {
        u32 mark = 0;
        if (!reader->ReadU8(field) || !reader->ReadU32(&mark) || mark != kNoIndex)
            return nullptr;
        for (;;) {
            PathStep step = {};
            if (!reader->ReadU8(&step.mField))
                return nullptr;
            // kNoField closes the path, so it can never be used as the number of a real field.
            if (step.mField == kNoField)
                break;
            if (!reader->ReadU32(&step.mIndex) || !steps.InsertOne(0, step))
                return nullptr;
        }
    } else {
        u8 end = 0;
        if (!reader->ReadU8(&end) || end != kNoField)
            return nullptr;
        for (;;) {
            PathStep step = {};
            // Within a pair the order is turned round as well: the index comes before its field.
            if (!reader->ReadU32(&step.mIndex))
                return nullptr;
            // This is the mark written just after the edited field, so only that field is left to
            // read.
            if (step.mIndex == kNoIndex) {
                if (!reader->ReadU8(field))
                    return nullptr;
                break;
            }
            if (!reader->ReadU8(&step.mField) || !steps.AppendOne(step))
                return nullptr;
        }
    }
    // The steps are checked against the tree as it is now. A field beyond the class, a field that
    // holds no records or a missing child ends in null, and the replay then changes nothing. With
    // no steps the result is the root itself.
    CRecord* record = holder ? holder->Root() : nullptr;
    for (u32 i = 0; record && i < steps.Count(); ++i) {
        const PathStep& step = steps[i];
        if (step.mField >= record->mClass->FieldCount())
            return nullptr;
        u8 kind = record->mClass->Field(step.mField).mKind;
        if (kind == kFieldRecord)
            record = GetSubRecord(record, step.mField);
        else if (kind == kFieldList)
            record = GetListItem(record, step.mField, step.mIndex);
        else
            record = nullptr;
    }
    // A non-null result also promises that *field is a valid index in the record's class; the
    // replays look the field up without testing it again.
    if (!record || *field >= record->mClass->FieldCount())
        return nullptr;
    return record;
}

const CRecordField* ArrayField(const CRecord* record, u8 field)
{
    // The field must already be in range, as ReadPath ensures. Null for another kind of field
    // keeps the array replays from touching it.
    const CRecordField& f = record->mClass->Field(field);
    return f.mKind == kFieldArray ? &f : nullptr;
}

// One array element read back: numbers in mBytes, a string in mText.
struct Element {
    // Four bytes hold the largest size ElementSize returns.
    u8 mBytes[4] = {};
    LStr mText;

    const void* Data(u8 arrayType) const
    {
        // Gives the form WriteElement also takes: the address of the LStr for a string, of the raw
        // bytes for a number. It points into this element, so the element must outlive its use.
        return arrayType == kArrayString ? static_cast<const void*>(&mText) : mBytes;
    }
};

bool ReadElement(CUndoReader* reader, u8 arrayType, Element* element)
{
    if (arrayType == kArrayString)
        return reader->ReadString(&element->mText);
    return reader->Read(element->mBytes, ElementSize(arrayType));
}

// The elements of an array snapshot read back.
struct Elements {
    // The type is fixed here and decides which array is filled: mTexts for strings, mNumbers for
    // the rest. The other one stays empty.
    explicit Elements(u8 arrayType) : mType(arrayType), mNumbers(u16(ElementSize(arrayType))) {}

    const void* Data() const
    {
        if (mType == kArrayString)
            return mTexts.Slots();
        return mNumbers.Data();
    }
    u32 Count() const { return mType == kArrayString ? mTexts.Count() : mNumbers.Count(); }

    u8 mType;
    LArray mNumbers;
    LStrArray mTexts;
};

bool ReadArraySnapshot(CUndoReader* reader, bool backwards, Elements* out)
{
    // Expects the count, the elements and the count again. Two counts that differ mean the reader
    // is out of step, and the read fails. out must come in empty, since elements are placed from
    // index 0.
    u32 count = 0;
    if (!reader->ReadU32(&count))
        return false;
    if (out->mType == kArrayString) {
        for (u32 k = 0; k < count; ++k) {
            LStr text;
            // Backwards the last text arrives first, and putting each one at 0 restores the order:
            // c, b, a comes out as a, b, c.
            if (!reader->ReadString(&text) || !out->mTexts.InsertAt(backwards ? 0 : k, text))
                return false;
        }
    } else {
        // Elements are appended as they are read: the stored count is not trusted with an
        // allocation before the payload has shown that it holds that many.
        u32 size = ElementSize(out->mType);
        u8 element[4] = {};
        for (u32 k = 0; k < count; ++k) {
            if (!reader->Read(element, size) || !out->mNumbers.InsertOne(k, element))
                return false;
        }
        // Numbers were stored in the order they arrived, so after a backwards read they are
        // reversed in place. With 5 elements k takes 0 and 1, swapping 0 with 4 and 1 with 3,
        // while the middle one stays.
        for (u32 k = 0; backwards && k < count / 2; ++k) {
            u8* a = static_cast<u8*>(out->mNumbers.At(k));
            u8* b = static_cast<u8*>(out->mNumbers.At(count - 1 - k));
            std::memcpy(element, a, size);
            std::memcpy(a, b, size);
            std::memcpy(b, element, size);
        }
    }
    u32 again = 0;
    return reader->ReadU32(&again) && again == count;
}

// Declared ahead because ReadTreeField and ReadTree call each other for nested records.
bool ReadTree(CUndoReader* reader, bool backwards, CRecord** out);

// One field of a tree snapshot; stored into record unless it is null (only stepped over).
bool ReadTreeField(CUndoReader* reader, bool backwards, const CRecordField& f, CRecord* record,
                   u8 index)
{
    switch (f.mKind) {
    case kFieldString: {
        LStr text;
        if (!reader->ReadString(&text))
            return false;
        if (record)
            record->Slot(index).mText = text;
        return true;
    }
    case kFieldArray: {
        // The elements are read even when there is no record to fill, because the reader has to
        // get past them to reach the next field.
        Elements elements(f.mArrayType);
        if (!ReadArraySnapshot(reader, backwards, &elements))
            return false;
        return !record || SetArrayRaw(record, index, elements.Data(), elements.Count());
    }
    case kFieldRecord: {
        CRecord* sub = nullptr;
        // Passing null on when there is no record makes the nested snapshot be stepped over too,
        // without creating any record.
        if (!ReadTree(reader, backwards, record ? &sub : nullptr))
            return false;
        if (record)
            SetSubRecord(record, nullptr, index, sub);
        return true;
    }
    case kFieldList: {
        u32 count = 0;
        if (!reader->ReadU32(&count))
            return false;
        for (u32 k = 0; k < count; ++k) {
            CRecord* item = nullptr;
            if (!ReadTree(reader, backwards, record ? &item : nullptr))
                return false;
            // Backwards the last item arrives first, so each goes in at 0 and pushes the later
            // ones up; forwards item k lands at k.
            if (record && !InsertListRecord(record, nullptr, index, backwards ? 0 : k, item))
                return false;
        }
        u32 again = 0;
        return reader->ReadU32(&again) && again == count;
    }
    default: {
        u64 bits = 0;
        if (!reader->ReadU64(&bits))
            return false;
        if (record)
            record->Slot(index).mBits = bits;
        return true;
    }
    }
}

// Reads a tree snapshot. With out, the record is rebuilt (detached, owned by the caller; null
// for a null snapshot); without, the snapshot is only stepped over.
bool ReadTree(CUndoReader* reader, bool backwards, CRecord** out)
{
    u64 reference = 0;
    if (out)
        *out = nullptr;
    if (!reader->ReadU64(&reference))
        return false;
    // A null record has neither fields nor a closing reference, so the read is complete here and
    // *out stays null.
    if (reference == 0)
        return true;
    // Needed even when only stepping over, since the class alone tells which fields follow. A pair
    // that is not registered makes the read fail.
    const CRecordClass* cls = FindRecordClass(u32(reference >> 32), u32(reference));
    if (!cls)
        return false;
    CRecord* record = nullptr;
    if (out) {
        record = NewRecord(cls);
        if (!record)
            return false;
    }
    u32 count = cls->FieldCount();
    for (u32 k = 0; k < count; ++k) {
        // Backwards the fields come last to first: with 3 fields i runs 2, 1, 0.
        u32 i = backwards ? count - 1 - k : k;
        if (!ReadTreeField(reader, backwards, cls->Field(i), record, u8(i))) {
            // The half-built record goes with the fields read so far, and *out is still null, so a
            // caller has nothing to delete after a failure.
            DeleteRecord(record);
            return false;
        }
    }
    u64 again = 0;
    // The reference at the far end must match the first one; otherwise the reads went out of step
    // and the rebuilt record cannot be used.
    if (!reader->ReadU64(&again) || again != reference) {
        DeleteRecord(record);
        return false;
    }
    if (out)
        *out = record;
    return true;
}

// ---- Replays -------------------------------------------------------------------------------
// Each reads its payload in the replay's direction (backwards for undo) and applies the change
// with no undo context. The first value met is the one being left, the last the one to apply.

void ReplayScalar(void* context, CUndoReader* reader, u8 redo)
{
    u64 leaving = 0, applying = 0;
    u8 field = 0;
    // The payload is old value, path, new value. Redo meets the old value first and applies the
    // new one; undo comes from the other end, meets the new value first and applies the old one.
    // One sequence of reads therefore serves both.
    if (!reader->ReadU64(&leaving))
        return;
    CRecord* record = ReadPath(reader, !redo, HolderOf(context), &field);
    if (record && reader->ReadU64(&applying))
        SetScalarField(record, nullptr, field, applying, false);
}

void ReplayFloat(void* context, CUndoReader* reader, u8 redo)
{
    f32 leaving = 0, applying = 0;
    u8 field = 0;
    // Same shape as ReplayScalar, but the value takes 4 bytes here, matching the Write calls of
    // UndoFloatEdit.
    if (!reader->Read(&leaving, 4))
        return;
    CRecord* record = ReadPath(reader, !redo, HolderOf(context), &field);
    if (record && reader->Read(&applying, 4))
        SetFloatField(record, nullptr, field, false, applying);
}

void ReplayString(void* context, CUndoReader* reader, u8 redo)
{
    LStr leaving, applying;
    u8 field = 0;
    // The string being left is read only to move the reader on to the path.
    if (!reader->ReadString(&leaving))
        return;
    CRecord* record = ReadPath(reader, !redo, HolderOf(context), &field);
    if (record && reader->ReadString(&applying))
        SetStringField(record, nullptr, field, applying, false);
}

void ReplayArray(void* context, CUndoReader* reader, u8 redo)
{
    u8 field = 0;
    // The path comes first from either end, because the element type is taken from the field's
    // class and must be known before a snapshot can be read.
    CRecord* record = ReadPath(reader, !redo, HolderOf(context), &field);
    const CRecordField* f = record ? ArrayField(record, field) : nullptr;
    if (!f)
        return;
    Elements leaving(f->mArrayType), applying(f->mArrayType);
    // The first snapshot is the state being left; it is read in full only to reach the second,
    // which replaces the array.
    if (ReadArraySnapshot(reader, !redo, &leaving) && ReadArraySnapshot(reader, !redo, &applying))
        SetArrayField(record, nullptr, field, applying.Data(), applying.Count(), false);
}

void ReplayArrayItem(void* context, CUndoReader* reader, u8 redo)
{
    u8 type = 0, field = 0;
    u32 index = 0;
    Element leaving, applying;
    CRecord* record = nullptr;
    // The payload is type, old, new, type, index, path. It is not symmetric, so each direction has
    // its own order: redo starts with the elements, undo with the path.
    if (redo) {
        // The second read of type fetches the copy behind the elements, only to get past it to the
        // index.
        if (!reader->ReadU8(&type) || !ReadElement(reader, type, &leaving) ||
            !ReadElement(reader, type, &applying) || !reader->ReadU8(&type) ||
            !reader->ReadU32(&index))
            return;
        record = ReadPath(reader, false, HolderOf(context), &field);
    } else {
        record = ReadPath(reader, true, HolderOf(context), &field);
        // Backwards the new element comes before the old one, so leaving and applying are again in
        // the right roles. The type at the very front is left unread.
        if (!record || !reader->ReadU32(&index) || !reader->ReadU8(&type) ||
            !ReadElement(reader, type, &leaving) || !ReadElement(reader, type, &applying))
            return;
    }
    const CRecordField* f = record ? ArrayField(record, field) : nullptr;
    // The stored type must still be the field's type, or a number could be taken for a string or
    // read with the wrong size.
    if (f && f->mArrayType == type)
        SetArrayItem(record, nullptr, field, index, applying.Data(type), false);
}

// Reads {u8 type, element, u8 type} in the replay's direction.
bool ReadTypedElement(CUndoReader* reader, u8* type, Element* element)
{
    // The type stands on both sides of the element, since a reader from either end must know it
    // before it can read the element.
    return reader->ReadU8(type) && ReadElement(reader, *type, element) && reader->ReadU8(type);
}

// Inserting (redo of an insertion, undo of a removal) reads the element first.
void ReplayArrayInsertion(void* context, CUndoReader* reader, bool backwards, bool insert)
{
    u8 type = 0, field = 0;
    u32 index = 0;
    Element element;
    CRecord* record = nullptr;
    // An insertion payload ends with index and path, a removal payload begins with path and index.
    // So whenever an element has to go in, it is met first, and whenever one has to go out, the
    // path and index are met first and the element need not be read.
    if (insert) {
        if (!ReadTypedElement(reader, &type, &element) || !reader->ReadU32(&index))
            return;
        record = ReadPath(reader, backwards, HolderOf(context), &field);
    } else {
        record = ReadPath(reader, backwards, HolderOf(context), &field);
        if (!reader->ReadU32(&index))
            return;
    }
    const CRecordField* f = record ? ArrayField(record, field) : nullptr;
    if (!f)
        return;
    if (!insert)
        RemoveArrayItem(record, nullptr, field, index);
    else if (f->mArrayType == type)
        InsertArrayItem(record, nullptr, field, index, element.Data(type));
}

void ReplayArrayInsert(void* context, CUndoReader* reader, u8 redo)
{
    // Redo inserts the element again, undo removes it.
    ReplayArrayInsertion(context, reader, !redo, redo != 0);
}

void ReplayArrayRemove(void* context, CUndoReader* reader, u8 redo)
{
    // The other way round: undo puts the removed element back, redo removes it again.
    ReplayArrayInsertion(context, reader, !redo, redo == 0);
}

// Inserting (redo of an insertion, undo of a removal) rebuilds the item from its snapshot.
void ReplayListInsertion(void* context, CUndoReader* reader, bool backwards, bool insert)
{
    u8 field = 0;
    u32 index = 0;
    if (insert) {
        CRecord* item = nullptr;
        // The item is rebuilt before its place is known, because its snapshot comes first in this
        // direction. On failure nothing was handed out.
        if (!ReadTree(reader, backwards, &item))
            return;
        CRecord* record = nullptr;
        if (reader->ReadU32(&index))
            record = ReadPath(reader, backwards, HolderOf(context), &field);
        // If the index cannot be read, the path no longer resolves or the field is no list, nobody
        // has taken the item over, and it must be deleted here.
        if (record && record->mClass->Field(field).mKind == kFieldList)
            InsertListRecord(record, nullptr, field, index, item);
        else
            DeleteRecord(item);
        return;
    }
    // Taking the item out needs only its place; the snapshot behind the index is not read.
    CRecord* record = ReadPath(reader, backwards, HolderOf(context), &field);
    if (record && reader->ReadU32(&index))
        DeleteListRecord(record, nullptr, field, index);
}

void ReplayListInsert(void* context, CUndoReader* reader, u8 redo)
{
    ReplayListInsertion(context, reader, !redo, redo != 0);
}

void ReplayListRemove(void* context, CUndoReader* reader, u8 redo)
{
    // Undoing a removal builds a new record from the snapshot, so pointers to the removed record
    // do not become valid again.
    ReplayListInsertion(context, reader, !redo, redo == 0);
}

void ReplayListMove(void* context, CUndoReader* reader, u8 redo)
{
    u8 field = 0;
    u32 from = 0, target = 0;
    // Redo reads path, from, target in the order written. Undo meets target first, then from, then
    // the path.
    if (redo) {
        CRecord* record = ReadPath(reader, false, HolderOf(context), &field);
        if (record && reader->ReadU32(&from) && reader->ReadU32(&target))
            MoveListRecord(record, nullptr, field, from, target);
        return;
    }
    if (!reader->ReadU32(&target) || !reader->ReadU32(&from))
        return;
    CRecord* record = ReadPath(reader, true, HolderOf(context), &field);
    if (!record)
        return;
    // The item sits at the move's destination; moving it back to from needs the insertion
    // position counted before it is taken out.
    u32 destination = from < target ? target - 1 : target;
    // In A B C D E a move from 1 to target 4 gives A C D B E, with B at 3; undo moves 3 to 1. A
    // move from 3 to target 1 gives A D B C E, with D at 1; undo moves 1 to 4, one past from,
    // because taking D out shifts the later items down.
    MoveListRecord(record, nullptr, field, destination, from < destination ? from : from + 1);
}

void ReplaySubRecord(void* context, CUndoReader* reader, u8 redo)
{
    u8 field = 0;
    // The tree being left comes first and is only stepped over, without building its records.
    if (!ReadTree(reader, !redo, nullptr))
        return;
    CRecord* record = ReadPath(reader, !redo, HolderOf(context), &field);
    CRecord* sub = nullptr;
    // The path is resolved before the second tree is built, so a path that leads nowhere leaves no
    // record to delete.
    if (!record || !ReadTree(reader, !redo, &sub))
        return;
    // sub is null when the field held no record in the state to restore, and the field is then set
    // to null.
    if (record->mClass->Field(field).mKind == kFieldRecord)
        SetSubRecord(record, nullptr, field, sub);
    else
        DeleteRecord(sub);
}

} // namespace

// ---- Payload writers -----------------------------------------------------------------------

void UndoScalarEdit(LHandler* context, CRecordRoot* holder, const CRecord* record, u8 field,
                    u64 oldBits, u64 newBits, bool unchanged, u8 mode)
{
    CUndoWriter* writer = Open(context, holder, ReplayScalar, unchanged, mode);
    if (!writer)
        return;
    // The path stands between the two values, so both directions read value, path, value, as
    // ReplayScalar expects.
    writer->WriteU64(oldBits);
    WritePath(writer, record, field);
    writer->EndSkip();
    writer->WriteU64(newBits);
    writer->End();
}

void UndoFloatEdit(LHandler* context, CRecordRoot* holder, const CRecord* record, u8 field,
                   f32 oldValue, f32 newValue, bool unchanged, u8 mode)
{
    CUndoWriter* writer = Open(context, holder, ReplayFloat, unchanged, mode);
    if (!writer)
        return;
    // Written as 4 raw bytes, so the exact bits of the float come back.
    writer->Write(&oldValue, 4);
    WritePath(writer, record, field);
    writer->EndSkip();
    writer->Write(&newValue, 4);
    writer->End();
}

void UndoStringEdit(LHandler* context, CRecordRoot* holder, const CRecord* record, u8 field,
                    const LStr& oldValue, const LStr& newValue, bool unchanged, u8 mode)
{
    CUndoWriter* writer = Open(context, holder, ReplayString, unchanged, mode);
    if (!writer)
        return;
    // Strings in the same order as in UndoScalarEdit: old, path, new.
    writer->WriteString(oldValue);
    WritePath(writer, record, field);
    writer->EndSkip();
    writer->WriteString(newValue);
    writer->End();
}

void UndoArrayEdit(LHandler* context, CRecordRoot* holder, const CRecord* record, u8 field,
                   const LArray* oldArray, const LArray* newArray, u8 mode)
{
    CUndoWriter* writer = Open(context, holder, ReplayArray, false, mode);
    if (!writer)
        return;
    u8 type = ArrayTypeOf(record, field);
    // Written at both ends, since ReplayArray needs the field's element type before the first
    // snapshot in either direction.
    WritePath(writer, record, field);
    writer->WriteArray(type, oldArray->Data(), oldArray->Count());
    writer->EndSkip();
    writer->WriteArray(type, newArray->Data(), newArray->Count());
    WritePath(writer, record, field);
    writer->End();
}

void UndoArrayItemEdit(LHandler* context, CRecordRoot* holder, const CRecord* record, u8 field,
                       u32 index, const void* oldElement, const void* newElement,
                       bool unchanged, u8 mode)
{
    CUndoWriter* writer = Open(context, holder, ReplayArrayItem, unchanged, mode);
    if (!writer)
        return;
    u8 type = ArrayTypeOf(record, field);
    // The type travels with the elements because redo reads them before it reaches the path and
    // can look the field up.
    writer->WriteU8(type);
    WriteElement(writer, type, oldElement);
    writer->EndSkip();
    WriteElement(writer, type, newElement);
    writer->WriteU8(type);
    writer->WriteU32(index);
    WritePath(writer, record, field);
    writer->End();
}

void UndoArrayInsert(LHandler* context, CRecordRoot* holder, const CRecord* record, u8 field,
                     u32 index, const void* element)
{
    CUndoWriter* writer = OpenStructural(context, holder, ReplayArrayInsert);
    if (!writer)
        return;
    u8 type = ArrayTypeOf(record, field);
    // Type, element, type, index, path: redo finds the element first, undo finds the place first.
    writer->WriteU8(type);
    WriteElement(writer, type, element);
    writer->WriteU8(type);
    writer->WriteU32(index);
    WritePath(writer, record, field);
    writer->End();
}

void UndoArrayRemove(LHandler* context, CRecordRoot* holder, const CRecord* record, u8 field,
                     u32 index, const void* element)
{
    CUndoWriter* writer = OpenStructural(context, holder, ReplayArrayRemove);
    if (!writer)
        return;
    u8 type = ArrayTypeOf(record, field);
    // The mirror image of UndoArrayInsert, so that here undo finds the element first.
    WritePath(writer, record, field);
    writer->WriteU32(index);
    writer->WriteU8(type);
    WriteElement(writer, type, element);
    writer->WriteU8(type);
    writer->End();
}

void UndoListInsert(LHandler* context, CRecordRoot* holder, const CRecord* record, u8 field,
                    u32 index, const CRecord* item)
{
    CUndoWriter* writer = OpenStructural(context, holder, ReplayListInsert);
    if (!writer)
        return;
    // The whole item goes into the payload, with its sub-records and lists, because a redo after
    // an undo has to build it anew.
    WriteTree(writer, item);
    writer->WriteU32(index);
    WritePath(writer, record, field);
    writer->End();
}

void UndoListRemove(LHandler* context, CRecordRoot* holder, const CRecord* record, u8 field,
                    u32 index, const CRecord* item)
{
    CUndoWriter* writer = OpenStructural(context, holder, ReplayListRemove);
    if (!writer)
        return;
    // The item must still be whole at this call, as its snapshot is what undo rebuilds it from.
    WritePath(writer, record, field);
    writer->WriteU32(index);
    WriteTree(writer, item);
    writer->End();
}

void UndoListMove(LHandler* context, CRecordRoot* holder, const CRecord* record, u8 field,
                  u32 from, u32 target)
{
    CUndoWriter* writer = OpenStructural(context, holder, ReplayListMove);
    if (!writer)
        return;
    WritePath(writer, record, field);
    // Both positions are stored as given to the move, with target counted before the item is taken
    // out; ReplayListMove works out the way back.
    writer->WriteU32(from);
    writer->WriteU32(target);
    writer->End();
}

void UndoSubRecordReplace(LHandler* context, CRecordRoot* holder, const CRecord* record,
                          u8 field, const CRecord* oldSub, const CRecord* newSub)
{
    CUndoWriter* writer = OpenStructural(context, holder, ReplaySubRecord);
    if (!writer)
        return;
    // Both trees are stored whole, and either may be null. With the path between them, each
    // direction passes the tree being left, finds the field and rebuilds the other tree.
    WriteTree(writer, oldSub);
    WritePath(writer, record, field);
    WriteTree(writer, newSub);
    writer->End();
}

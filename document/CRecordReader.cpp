/*
 * Rebuilds records from nested chunks, either into an existing record or as new detached ones.
 * ReadTop compares family and kind with the target before it changes anything, then ReadRecordBody
 * walks the child chunks and hands values, arrays, sub-records and lists to their own methods; the
 * last two come back to ReadRecordBody for the records inside. A record of the matching class is
 * updated in place, another is built detached and then put in. Damage is collected in one flag
 * while reading goes on where it can, whereas a false result stops the whole read.
 */
#include "document/CRecordReader.h"

#include "document/CRecord.h"
#include "document/CRecordClass.h"
#include "document/CRecordRoot.h"
#include "document/RecordChunkTags.h"
#include "document/RecordFamilies.h"
#include "foundation/LArray.h"
#include "foundation/LByteStream.h"
#include "foundation/LChunkReader.h"
#include "foundation/LScopedCount.h"
#include "foundation/LStr.h"
#include "foundation/NumberText.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr u32 kMaxFields = 256; // field indexes are u8

u32 BigEndian32(const u8* b)
{
    return (u32(b[0]) << 24) | (u32(b[1]) << 16) | (u32(b[2]) << 8) | u32(b[3]);
}

// Relies on the order of CFieldKind: the kinds up to kFieldString are the ones stored in a values
// chunk, and arrays, sub-records and lists come after them.
bool IsValueKind(u8 kind)
{
    return kind <= kFieldString;
}

bool IsClass(const CRecordClass* cls, u32 family, u32 kind)
{
    return cls && cls->Family() == family && cls->Kind() == kind;
}

bool IsOfClass(const CRecord* record, u32 family, u32 kind)
{
    return record && IsClass(record->mClass, family, kind);
}

// The float nearest to value, as an IEEE conversion rounds it: out-of-range values become
// infinities (a plain cast of those is undefined).
f32 ToF32(f64 value)
{
    constexpr f64 kFloatMax = 3.4028234663852886e38;
    constexpr f64 kOverflow = 3.4028235677973366e38; // halfway between kFloatMax and 2^128
    f64 magnitude = std::fabs(value);
    if (magnitude >= kOverflow)
        return std::signbit(value) ? -HUGE_VALF : HUGE_VALF;
    // A value between the two limits, such as 3.4028235e38, rounds to the largest finite float but
    // lies outside the range a cast may take. A NaN fails both comparisons and goes through the
    // cast.
    if (magnitude > kFloatMax)
        return std::signbit(value) ? -3.4028234663852886e38f : 3.4028234663852886e38f;
    return f32(value);
}

f32 ReadFloatText(const LStr& text)
{
    return ToF32(StrToDouble(text.CStr()));
}

// String elements under construction: LStr holders built in place in an LArray.
class TextList {
public:
    TextList() : mArray(sizeof(LStr)) {}
    TextList(const TextList&) = delete;
    TextList& operator=(const TextList&) = delete;
    ~TextList()
    {
        // The array knows only an element size and runs no destructors, so the strings are
        // destroyed here before it gives up their storage.
        for (u32 i = mArray.Count(); i-- > 0;)
            At(i)->~LStr();
    }

    // InsertOne grows the array geometrically; the blank slot is built over at once.
    bool Append(const LStr& text)
    {
        u32 n = mArray.Count();
        const u8 blank[sizeof(LStr)] = {};
        if (!mArray.InsertOne(n, blank))
            return false;
        new (mArray.At(n)) LStr(text);
        return true;
    }
    u32 Count() const { return mArray.Count(); }
    const LStr* Data() const { return static_cast<const LStr*>(mArray.At(0)); }

private:
    LStr* At(u32 i) { return static_cast<LStr*>(mArray.At(i)); }

    LArray mArray;
};

bool SameElements(u8 arrayType, const void* a, const void* b, u32 count)
{
    if (count == 0)
        return true;
    // Floats are compared by their bits as well: 0.0 and -0.0 count as different, and two NaNs
    // with equal bits as the same.
    if (arrayType != kArrayString)
        return std::memcmp(a, b, size_t(count) * (arrayType == kArrayU8 ? 1 : 4)) == 0;
    const LStr* x = static_cast<const LStr*>(a);
    const LStr* y = static_cast<const LStr*>(b);
    for (u32 i = 0; i < count; ++i) {
        if (!LStr::Equals(x[i], y[i]))
            return false;
    }
    return true;
}

// One more record body being read, for as long as it lives.
using DepthScope = LScopedCount;

// The cast is unchecked, so this function must be paired with a CRecordRoot as context, as
// ReadRecordRoot does.
const CRecordClass* ChooseByHolder(const void* context, u32 family, u32 kind,
                                   const CRecord* parent, u8 field)
{
    return static_cast<const CRecordRoot*>(context)->ClassFor(family, kind, parent, field);
}

// Each refusal comes before the reset and the body, so a refused record keeps its contents. After
// the reset, damage leaves the record with whatever could be read.
CRecordReadResult ReadTop(LByteStream& stream, CRecord* record, bool reset,
                          CRecordClassChooser chooser, const void* context)
{
    if (!record || !record->mClass)
        return kRecordReadRefused;
    LChunkReader top(stream);
    if (top.Tag() == 0)
        return stream.HasError() ? kRecordReadDamaged : kRecordReadRefused;
    if (top.Tag() != record->mClass->Family())
        return kRecordReadRefused;
    u32 kind = 0;
    if (!top.ReadU32(kind))
        return kRecordReadDamaged; // the right family, cut short before its kind
    if (kind != record->mClass->Kind())
        return kRecordReadRefused;
    CRecordReader reader(stream, chooser, context);
    // This only marks damage, so a chunk that was cut short is still read as far as its data goes.
    reader.CheckTopChunk(top);
    if (reset)
        ResetRecord(record);
    bool built = reader.ReadRecordBody(top, record);
    // Both tests are needed, because ReadRecordBody also returns true after damage that it could
    // read past.
    return built && !reader.IsDamaged() ? kRecordReadComplete : kRecordReadDamaged;
}

} // namespace

CRecordReadResult ReadRecordRoot(LByteStream& stream, CRecordRoot& holder)
{
    return ReadTop(stream, holder.Root(), true, ChooseByHolder, &holder);
}

CRecordReadResult ReadRecordInto(LByteStream& stream, CRecord* record, bool reset)
{
    return ReadTop(stream, record, reset, nullptr, nullptr);
}

CRecordReader::CRecordReader(LByteStream& stream, CRecordClassChooser chooser,
                             const void* context)
    : mStream(&stream), mChooser(chooser), mContext(context)
{
}

// A stream error counts as damage even where no method here marked it.
bool CRecordReader::IsDamaged() const
{
    return mDamaged != 0 || mStream->HasError();
}

const CRecordClass* CRecordReader::ClassFor(u32 family, u32 kind, const CRecord* parent,
                                            u8 field) const
{
    return mChooser ? mChooser(mContext, family, kind, parent, field)
                    : FindRecordClass(family, kind);
}

// Probes the last byte the chunk claims to have. If the chunk should end at 100 but the stream
// holds 60 bytes, the read at 99 delivers nothing and the data is marked damaged before the body
// is read. The old position is restored, since the body is read from there.
void CRecordReader::CheckTopChunk(const LChunkReader& top)
{
    u64 position = mStream->Position();
    u64 end = top.DataEnd();
    if (end <= position)
        return;
    u8 last = 0;
    u64 got = 1;
    mStream->Seek(end - 1);
    mStream->Read(&last, got);
    mStream->Seek(position);
    if (got != 1)
        MarkDamaged();
}

void CRecordReader::OpenChild(LChunkReader& child, const LChunkReader& parent)
{
    // Remembered because the child's header starts here, and its length word is read again below.
    u64 start = mStream->Position();
    child.OpenSub(parent);
    if (child.Tag() == 0) {
        // Well-formed children fill their parent exactly; anything else left is not a chunk.
        if (start < parent.DataEnd())
            MarkDamaged();
        return;
    }
    // A child ending exactly at the parent's end may have been clamped there.
    if (child.DataEnd() == parent.DataEnd()) {
        u64 position = mStream->Position();
        u8 length[4];
        u64 got = 4;
        mStream->Seek(start + 4);
        mStream->Read(length, got);
        mStream->Seek(position);
        // A child at 100 with length 40 claims to end at 148. In a parent ending at 140 it is
        // clamped to 140, and 148 > 140 marks the damage. With length 32 it really ends at 140 and
        // is whole.
        if (got != 4 || start + 8 + BigEndian32(length) > parent.DataEnd())
            MarkDamaged();
    }
}

// For the word a chunk cannot do without: the field code of a field chunk or the kind of a record
// chunk.
bool CRecordReader::ReadLeadWord(LChunkReader& chunk, u32& word)
{
    if (chunk.ReadU32(word))
        return true;
    MarkDamaged();
    return false;
}

// An unknown class gives null without marking damage, so a caller can go on with the next record.
// Null parent and kNoField tell the chooser that the record has no place yet.
CRecord* CRecordReader::ReadNewRecord(LChunkReader& chunk, u32 kind)
{
    u32 family = chunk.Tag();
    const CRecordClass* cls = ClassFor(family, kind, nullptr, kNoField);
    if (!cls)
        return nullptr;
    return ReadFresh(chunk, cls, family, kind);
}

CRecord* CRecordReader::ReadFresh(LChunkReader& chunk, const CRecordClass* cls, u32 family,
                                  u32 kind)
{
    CRecord* record = NewRecord(cls);
    if (!record) {
        MarkDamaged();
        return nullptr;
    }
    // A chooser may pick another class than the chunk names, for instance for a null record. The
    // body belongs to a different layout then, so it is left unread and the record stays as
    // constructed.
    if (IsClass(cls, family, kind) && !ReadRecordBody(chunk, record)) {
        DeleteRecord(record);
        return nullptr;
    }
    return record;
}

// Field chunks are matched by code and may come in any order. The present array notes which fields
// the data supplied; the other named ones are reset at the end, so a record updated in place keeps
// no stale values. False means that the read cannot go on, while damage that can be read past is
// only marked.
bool CRecordReader::ReadRecordBody(LChunkReader& chunk, CRecord* record)
{
    if (!record || !record->mClass)
        return true;
    DepthScope depth(mDepth);
    const CRecordClass* cls = record->mClass;
    u32 fieldCount = cls->FieldCount() < kMaxFields ? cls->FieldCount() : kMaxFields;
    u8 present[kMaxFields] = {};
    LChunkReader child = chunk;
    OpenChild(child, chunk);
    // Skip passes over whatever a branch left unread, so the loop may continue at any point within
    // a child.
    for (; child.Tag() != 0; child.Skip(), OpenChild(child, chunk)) {
        u32 tag = child.Tag();
        if (tag == kChunkValues) {
            ReadValuesChunk(child, record, present);
            continue;
        }
        if (tag != kChunkArray && tag != kChunkSubRecord && tag != kChunkList)
            continue;
        u32 code = 0;
        if (!ReadLeadWord(child, code))
            continue;
        i32 index = FindFieldIndex(cls, code);
        // The look-up searches the whole table and knows nothing of the kMaxFields cap, but
        // present has no slot beyond it.
        if (index < 0 || u32(index) >= fieldCount)
            continue;
        u8 field = u8(index);
        u8 kind = cls->Field(field).mKind;
        if (tag == kChunkArray && kind == kFieldArray) {
            if (!ReadArrayChunk(child, record, field))
                return false;
        } else if (tag == kChunkSubRecord && kind == kFieldRecord) {
            if (mDepth >= kRecordMaxDepth)
                MarkDamaged(); // too deep: the field keeps what it holds
            else if (ReadSubRecordChunk(child, record, field, false) == kSubRecordFatal)
                return false;
        } else if (tag == kChunkList && kind == kFieldList) {
            if (mDepth >= kRecordMaxDepth)
                MarkDamaged();
            else if (!ReadRecordListChunk(child, record, field))
                return false;
        } else {
            continue; // a chunk of another kind than its field
        }
        // Also reached when a sub-record was too deep or left unchanged: its chunk was there, so
        // the field must not be reset below.
        present[field] = 1;
    }
    // Unnamed fields are never saved, so their absence from the data means nothing and they keep
    // their values.
    for (u32 i = fieldCount; i-- > 0;) {
        if (cls->Field(i).IsNamed() && !present[i])
            ResetField(record, u8(i));
    }
    return true;
}

// Values carry no codes; they follow each other in the order of the named fields, so this walk
// must match the table exactly. The first named array, sub-record or list field ends it. With
// fields I32, string, array and only 4 bytes in the chunk, the I32 is read, the string finds
// nothing remaining and stays absent, and ReadRecordBody resets it.
void CRecordReader::ReadValuesChunk(LChunkReader& chunk, CRecord* record, u8* present)
{
    const CRecordClass* cls = record->mClass;
    u32 fieldCount = cls->FieldCount() < kMaxFields ? cls->FieldCount() : kMaxFields;
    for (u32 i = 0; i < fieldCount; ++i) {
        const CRecordField& f = cls->Field(i);
        if (!f.IsNamed())
            continue;
        if (!IsValueKind(f.mKind))
            break;
        // Fewer values than fields is an older or smaller record; a value cut short is damage.
        if (chunk.Remaining() == 0)
            break;
        u8 field = u8(i);
        bool read = false;
        switch (f.mKind) {
        case kFieldI32:
        case kFieldU32: {
            u32 value = 0;
            if ((read = chunk.ReadU32(value)))
                SetScalarField(record, nullptr, field, value, false);
            break;
        }
        case kFieldU8: {
            u8 value = 0;
            if ((read = chunk.ReadU8(value)))
                SetU8Field(record, nullptr, field, value, false);
            break;
        }
        case kFieldFloat: {
            LStr text;
            if ((read = chunk.ReadCStr(text)))
                SetFloatField(record, nullptr, field, false, ReadFloatText(text));
            break;
        }
        // Only kFieldString gets here, since IsValueKind let no kind beyond it through.
        default: {
            LStr text;
            if ((read = chunk.ReadCStr(text)))
                SetStringField(record, nullptr, field, text, false);
            break;
        }
        }
        // The values behind a broken one have no known position, so none of them is tried and
        // their fields stay absent.
        if (!read) {
            MarkDamaged();
            break;
        }
        present[i] = 1;
    }
}

// The elements are gathered in temporary storage and put into the field in one step, so the field
// changes at most once and sends at most one notice. After damage the elements read so far are
// still used. False means out of memory.
bool CRecordReader::ReadArrayChunk(LChunkReader& chunk, CRecord* record, u8 field)
{
    u8 type = record->mClass->Field(field).mArrayType;
    LArray numbers(type == kArrayU8 ? 1 : 4);
    TextList texts;
    if (type == kArrayU8) {
        // In blocks, so that a length claiming more than the data holds costs no memory.
        u8 block[4096];
        for (u64 left = chunk.Remaining(); left > 0;) {
            // A length of 10000 is read as 4096, 4096 and 1808 bytes. Read lowers got to what it
            // delivered, and a zero must end the loop, because left would never shrink when the
            // length claims more than the data holds.
            u64 got = left < sizeof block ? left : sizeof block;
            mStream->Read(block, got);
            if (got == 0) {
                MarkDamaged();
                break;
            }
            for (u64 i = 0; i < got; ++i) {
                if (!numbers.InsertOne(numbers.Count(), &block[i]))
                    return OutOfMemory();
            }
            left -= got;
        }
    } else if (type == kArrayString || type == kArrayFloat) {
        while (chunk.Remaining() > 0) {
            LStr text;
            if (!chunk.ReadCStr(text)) {
                MarkDamaged();
                break;
            }
            if (type == kArrayString) {
                if (!texts.Append(text))
                    return OutOfMemory();
            } else {
                f32 value = ReadFloatText(text);
                if (!numbers.InsertOne(numbers.Count(), &value))
                    return OutOfMemory();
            }
        }
    } else {
        // Signed and unsigned elements are both read as four-byte words. A chunk with 10 bytes
        // left gives two elements, and the remaining 2 bytes are marked as damage.
        while (chunk.Remaining() >= 4) {
            u32 value = 0;
            if (!chunk.ReadU32(value))
                break;
            if (!numbers.InsertOne(numbers.Count(), &value))
                return OutOfMemory();
        }
        if (chunk.Remaining() > 0)
            MarkDamaged(); // a partial element
    }
    u32 count = type == kArrayString ? texts.Count() : numbers.Count();
    const void* data = type == kArrayString ? static_cast<const void*>(texts.Data())
                                            : static_cast<const void*>(numbers.Data());
    // Equal contents are not stored again and send no notice, so reading the same data twice stays
    // silent for this field.
    if (count == GetArrayLength(record, field) &&
        SameElements(type, data, GetArrayData(record, field), count))
        return true;
    if (!SetArrayRaw(record, field, data, count))
        return OutOfMemory();
    NotifyFieldChange(record, nullptr, GetRecordRoot(record), field, kNoIndex);
    return true;
}

// Leaves child at a record chunk, or with tag 0 when none is left. Only the family is tested: a
// known family with an unknown kind stops here too, and the caller decides about it. Before asking
// for a further sibling the caller must Skip the present one.
void CRecordReader::OpenRecordChunk(LChunkReader& child, const LChunkReader& parent)
{
    for (OpenChild(child, parent); child.Tag() != 0 && !IsRecordFamily(child.Tag());
         OpenChild(child, parent))
        child.Skip();
}

// A record of the class already held is read in place; another class replaces it if the field
// allows that class. Unchanged means the field keeps what it holds and reading goes on, while
// fatal must be passed up. The field's code has been read already, so the chunk stands at the
// inner record.
CSubRecordReadResult CRecordReader::ReadSubRecordChunk(LChunkReader& chunk, CRecord* record,
                                                       u8 field, bool reset)
{
    const CRecordField& f = record->mClass->Field(field);
    LChunkReader inner = chunk;
    OpenRecordChunk(inner, chunk);
    u32 kind = 0;
    // An optional field becomes null when no record is found or its kind is cut short; other
    // fields keep their sub-record.
    if (inner.Tag() == 0 || !ReadLeadWord(inner, kind)) {
        if (!f.IsOptional())
            return kSubRecordUnchanged;
        SetSubRecord(record, nullptr, field, nullptr);
        return kSubRecordRead;
    }
    u32 family = inner.Tag();
    CRecord* current = GetSubRecord(record, field);
    if (IsOfClass(current, family, kind)) {
        if (reset)
            ResetRecord(current);
        return ReadRecordBody(inner, current) ? kSubRecordRead : kSubRecordFatal;
    }
    if (!f.IsAnyClass() && (family != f.mClassFamily || kind != f.mClassKind))
        return kSubRecordUnchanged;
    const CRecordClass* cls = ClassFor(family, kind, record, field);
    CRecord* fresh = nullptr;
    if (cls) {
        // Read while detached: the attach notices then announce the finished record.
        fresh = ReadFresh(inner, cls, family, kind);
        if (!fresh)
            return kSubRecordFatal;
    } else if (!f.IsOptional()) {
        return kSubRecordUnchanged;
    }
    // mDepth counts from the record where this read began, which may itself lie deep inside a
    // tree, so the depth is tested again for the real place. Until SetSubRecord takes it, fresh
    // belongs to this method.
    if (!RecordFitsBelow(record, fresh)) {
        DeleteRecord(fresh); // too deep for the place it was read into
        MarkDamaged();
        return kSubRecordFatal;
    }
    SetSubRecord(record, nullptr, field, fresh);
    return kSubRecordRead;
}

// The index at is the next place to fill and moves on only when an item was read or placed, so
// skipped chunks leave no gaps. With old items of classes A, B, C and data holding A, D, the first
// is read in place, D replaces B, and C is deleted at the end.
bool CRecordReader::ReadRecordListChunk(LChunkReader& chunk, CRecord* record, u8 field)
{
    const CRecordField& f = record->mClass->Field(field);
    u32 at = 0;
    LChunkReader item = chunk;
    for (OpenRecordChunk(item, chunk); item.Tag() != 0; item.Skip(), OpenRecordChunk(item, chunk)) {
        u32 kind = 0;
        // A kind cut short ends the items but not the method: those read so far stay, and the old
        // ones behind them are still removed below.
        if (!ReadLeadWord(item, kind))
            break;
        u32 family = item.Tag();
        CRecord* current = at < GetListCount(record, field) ? GetListItem(record, field, at)
                                                             : nullptr;
        if (IsOfClass(current, family, kind)) {
            if (!ReadRecordBody(item, current))
                return false;
            ++at;
            continue;
        }
        // A fixed-class list takes records of its class only. A null record keeps its place
        // as a record of that class where a chooser says so (the document's does).
        bool declared = family == f.mClassFamily && kind == f.mClassKind;
        bool null = family == kFamilyYUND && kind == kKindNullRecord;
        if (!f.IsAnyClass() && !declared && !(null && mChooser))
            continue;
        const CRecordClass* cls = ClassFor(family, kind, record, field);
        CRecord* fresh = nullptr;
        if (cls) {
            fresh = ReadFresh(item, cls, family, kind);
            if (!fresh)
                return false;
        } else if (!f.IsOptional()) {
            continue; // an unknown class in a fixed list is skipped
        }
        // In place: deleting and inserting would renumber the rest of the list every time.
        bool placed = at < GetListCount(record, field)
                          ? ReplaceListRecord(record, field, at, fresh)
                          : InsertListRecord(record, nullptr, field, at, fresh);
        if (!placed) {
            MarkDamaged();
            return false;
        }
        ++at;
    }
    // Old items beyond the last one read are removed from the back, so no deletion shifts an item
    // that is still to go. The count is fetched anew each round rather than counted down.
    for (u32 n = GetListCount(record, field); n > at; n = GetListCount(record, field))
        DeleteListRecord(record, nullptr, field, n - 1);
    return true;
}

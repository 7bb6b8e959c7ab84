/*
 * Turns a record and everything below it into nested tagged chunks by walking the field table of
 * each record's class. WriteRecordStream is the outermost step: it builds the whole tree in a
 * memory stream and then passes the bytes on. WriteRecordBody fills a record's chunk with the
 * kind, the leading values and a chunk for each later field that has content; sub-records and
 * lists lead back to WriteRecordChunk. An inner chunk is begun on its parent and ended before the
 * parent gets more data, so chunks close from the inside out.
 */
#include "document/RecordChunkWriter.h"

#include "document/CRecord.h"
#include "document/LChunkWriter.h"
#include "document/RecordChunkTags.h"
#include "document/RecordFamilies.h"
#include "foundation/LBufStream.h"
#include "foundation/LByteBuf.h"
#include "foundation/LByteStream.h"
#include "foundation/NumberText.h"

#include <cstring>

namespace {

// Relies on the numeric order of the field kinds: a kind numbered above kFieldString ends the
// value run.
bool IsValueKind(u8 kind)
{
    return kind <= kFieldString;
}

// Index of the first named field that is not a value; the values before it form the 'UDPR'.
u32 ValueRunEnd(const CRecordClass* cls)
{
    // Unnamed fields do not end the run, whatever their kind. For a named i32, an unnamed array, a
    // named string and a named list the result is 3, the index of the list. Without such a field
    // it is the field count, and WriteRecordBody then has no field chunks to write.
    u32 count = cls->FieldCount();
    for (u32 i = 0; i < count; ++i) {
        const CRecordField& f = cls->Field(i);
        if (f.IsNamed() && !IsValueKind(f.mKind))
            return i;
    }
    return count;
}

void WriteFloatText(LChunkWriter& chunk, u8 decimals, f32 value)
{
    chunk.WriteString(FormatFloat(decimals, value).CStr());
}

void WriteValues(LChunkWriter& parent, const CRecord* record, u32 runEnd)
{
    const CRecordClass* cls = record->mClass;
    // The run may consist of unnamed fields only, so look for a named one before Begin; otherwise
    // an empty 'UDPR' would be written.
    bool any = false;
    for (u32 i = 0; i < runEnd && !any; ++i)
        any = cls->Field(i).IsNamed();
    if (!any)
        return;
    LChunkWriter chunk;
    chunk.Begin(parent, kChunkValues);
    for (u32 i = 0; i < runEnd; ++i) {
        const CRecordField& f = cls->Field(i);
        if (!f.IsNamed())
            continue;
        u8 field = u8(i);
        switch (f.mKind) {
        case kFieldI32:
        case kFieldU32:
            chunk.WriteU32(GetU32Field(record, field));
            break;
        case kFieldU8:
            chunk.WriteU8(GetU8Field(record, field));
            break;
        case kFieldFloat:
            WriteFloatText(chunk, f.mDecimals, GetFloatField(record, field));
            break;
        // ValueRunEnd keeps named kinds above kFieldString out of the run, so strings end up here.
        // A new value kind needs its own case.
        default:
            chunk.WriteString(GetStringField(record, field).CStr());
            break;
        }
    }
    chunk.End();
}

void WriteListChunk(LChunkWriter& parent, const CRecord* record, u8 field, u32 code)
{
    u32 count = GetListCount(record, field);
    if (count == 0)
        return;
    LChunkWriter chunk;
    chunk.Begin(parent, kChunkList);
    chunk.WriteU32(code);
    // A null item still gets a chunk, so the chunks match the list in number and order.
    for (u32 i = 0; i < count; ++i)
        WriteRecordChunk(chunk, GetListItem(record, field, i));
    chunk.End();
}

void WriteSubRecordChunk(LChunkWriter& parent, const CRecord* record, u8 field, u32 code)
{
    // Only a null pointer is left out. A sub-record without a class still gets its 'UDUD', with
    // the null record inside.
    const CRecord* sub = GetSubRecord(record, field);
    if (!sub)
        return;
    LChunkWriter chunk;
    chunk.Begin(parent, kChunkSubRecord);
    chunk.WriteU32(code);
    WriteRecordChunk(chunk, sub);
    chunk.End();
}

// One record chunk at the stream's position, as the top of a file.
void WriteTopChunk(LByteStream& stream, const CRecord* record)
{
    // Same choice as in WriteRecordChunk, but begun on a stream instead of a parent chunk. Tag and
    // content must follow the same test, or a null record would carry a wrong family.
    LChunkWriter top;
    top.BeginTop(stream, record && record->mClass ? record->mClass->Family() : kFamilyYUND);
    if (record && record->mClass)
        WriteRecordBody(top, record);
    else
        top.WriteU32(kKindNullRecord);
    top.End();
}

} // namespace

void WriteRecordChunk(LChunkWriter& parent, const CRecord* record)
{
    LChunkWriter chunk;
    // Without a class there is neither a family for the tag nor a field table to walk, so such a
    // record is written as null.
    if (!record || !record->mClass) {
        chunk.Begin(parent, kFamilyYUND);
        chunk.WriteU32(kKindNullRecord);
    } else {
        chunk.Begin(parent, record->mClass->Family());
        WriteRecordBody(chunk, record);
    }
    chunk.End();
}

void WriteRecordBody(LChunkWriter& chunk, const CRecord* record)
{
    const CRecordClass* cls = record->mClass;
    // The kind goes first because it and the family tag identify the class, whose field order
    // gives the uncoded values their meaning.
    chunk.WriteU32(cls->Kind());
    u32 runEnd = ValueRunEnd(cls);
    WriteValues(chunk, record, runEnd);
    for (u32 i = runEnd; i < cls->FieldCount(); ++i) {
        const CRecordField& f = cls->Field(i);
        if (!f.IsNamed())
            continue;
        u8 field = u8(i);
        switch (f.mKind) {
        case kFieldArray:
            WriteArrayChunk(chunk, record, field, f.mCode, f.mDecimals);
            break;
        case kFieldRecord:
            WriteSubRecordChunk(chunk, record, field, f.mCode);
            break;
        case kFieldList:
            WriteListChunk(chunk, record, field, f.mCode);
            break;
        default:
            break; // a value after the run: not saved
        }
    }
}

void WriteArrayChunk(LChunkWriter& parent, const CRecord* record, u8 field, u32 code,
                     u8 decimals)
{
    u32 count = GetArrayLength(record, field);
    if (count == 0)
        return;
    const void* data = GetArrayData(record, field);
    LChunkWriter chunk;
    chunk.Begin(parent, kChunkArray);
    chunk.WriteU32(code);
    // The element type comes from the class, not from the chunk: neither type nor count is
    // written.
    switch (record->mClass->Field(field).mArrayType) {
    case kArrayU8:
        chunk.WriteBytes(data, count);
        break;
    case kArrayFloat:
        for (u32 i = 0; i < count; ++i) {
            // memcpy reads the element without assuming its alignment; element 3 comes from bytes
            // 12 to 15.
            f32 value;
            std::memcpy(&value, static_cast<const u8*>(data) + 4 * size_t(i), 4);
            WriteFloatText(chunk, decimals, value);
        }
        break;
    case kArrayString:
        for (u32 i = 0; i < count; ++i)
            chunk.WriteString(static_cast<const LStr*>(data)[i].CStr());
        break;
    // The remaining types are copied as 4-byte words, bit for bit. An array type with another
    // element size needs its own case.
    default:
        for (u32 i = 0; i < count; ++i) {
            u32 value;
            std::memcpy(&value, static_cast<const u8*>(data) + 4 * size_t(i), 4);
            chunk.WriteU32(value);
        }
        break;
    }
    chunk.End();
}

bool WriteRecordStream(LByteStream& stream, const CRecord* record)
{
    stream.Flush();
    // Built in memory and handed over in one write: every chunk end goes back to its header,
    // and on a file stream each of those seeks would write a block back and read one in.
    LByteBuf buffer;
    {
        LBufStream memory;
        memory.InitOnHandle(buffer);
        WriteTopChunk(memory, record);
        // Nothing has reached the target stream yet if building failed, so the fallback below can
        // start at the same position.
        if (!memory.HasError()) {
            stream.Write(buffer.Data(), memory.Length());
            return !stream.HasError();
        }
    }
    // Out of memory: straight into the stream.
    WriteTopChunk(stream, record);
    return !stream.HasError();
}

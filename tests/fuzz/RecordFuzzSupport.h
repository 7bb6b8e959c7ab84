#pragma once

// Shared pieces of the record reader fuzz targets: a read-only stream over the input, the
// bytes the writer makes of a record, and the nesting depth of a tree.

#include "document/CRecord.h"
#include "document/RecordChunkWriter.h"
#include "foundation/LBufStream.h"
#include "foundation/LByteBuf.h"
#include "foundation/LByteStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace fuzzrec {

using Bytes = std::vector<u8>;

class MemStream final : public LByteStream {
public:
    MemStream(const uint8_t* data, size_t size)
        : LByteStream(kStreamReadOnly), mData(data), mSize(size)
    {
    }
    void Seek(u64 position) override { mPosition = position; }
    void Flush() override {}
    void Write(const void*, u64) override { SetError(kStreamErrNotWritable); }
    void Read(void* destination, u64& count) override
    {
        u64 k = mPosition < mSize ? mSize - mPosition : 0;
        if (k > count)
            k = count;
        if (k)
            std::memcpy(destination, mData + mPosition, size_t(k));
        mPosition += k;
        count = k;
    }

private:
    const uint8_t* mData; // not owned
    size_t mSize;
};

inline void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

inline Bytes Written(const CRecord* record)
{
    LByteBuf buffer;
    {
        LBufStream stream;
        stream.InitOnHandle(buffer);
        Check(WriteRecordStream(stream, record));
        stream.Flush();
    }
    return Bytes(buffer.Data(), buffer.Data() + buffer.Size());
}

// Levels of records from this one down (1 for a record without sub-records or items).
inline u32 TreeDepth(const CRecord* record)
{
    if (!record || !record->mClass)
        return 0;
    u32 below = 0;
    for (u32 i = 0; i < record->mClass->FieldCount(); ++i) {
        u8 field = u8(i);
        u8 kind = record->mClass->Field(i).mKind;
        if (kind == kFieldRecord) {
            u32 d = TreeDepth(GetSubRecord(record, field));
            below = d > below ? d : below;
        } else if (kind == kFieldList) {
            for (u32 k = 0; k < GetListCount(record, field); ++k) {
                u32 d = TreeDepth(GetListItem(record, field, k));
                below = d > below ? d : below;
            }
        }
    }
    return below + 1;
}

} // namespace fuzzrec

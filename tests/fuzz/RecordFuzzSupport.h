#pragma once

// Shared pieces of the record reader fuzz targets: the bytes the writer makes of a record and
// the nesting depth of a tree (the stream and the check come from FuzzSupport.h).

#include "FuzzSupport.h"

#include "document/CRecord.h"
#include "document/RecordChunkWriter.h"
#include "foundation/LBufStream.h"
#include "foundation/LByteBuf.h"

#include <vector>

namespace fuzzrec {

using Bytes = std::vector<u8>;

using fuzzsupport::Check;
using fuzzsupport::MemStream;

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

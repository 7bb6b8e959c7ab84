// Reads arbitrary bytes as a record buffer (clipboard and drag data). Never a crash; the
// rows it yields (null rows among them), written to a new buffer, read back as the same rows,
// undamaged.

#include "RecordFuzzSupport.h"

#include "document/CRecordBuf.h"
#include "document/RecordClasses.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace fuzzrec;

namespace {

Bytes BufferOf(const std::vector<CRecord*>& records)
{
    LByteBuf bytes;
    {
        CRecordBufWriter writer(kRecordBufTag, kRecordBufType, bytes);
        for (const CRecord* r : records)
            writer.Put(r);
        Check(writer.Close());
    }
    return Bytes(bytes.Data(), bytes.Data() + bytes.Size());
}

std::vector<CRecord*> ReadAll(const uint8_t* data, size_t size, bool& damaged)
{
    CRecordBufReader reader(data, u32(size));
    std::vector<CRecord*> records;
    while (!reader.AtEnd()) {
        CRecord* r = reader.Get();
        if (reader.IsDamaged()) {
            Check(r == nullptr);
            break;
        }
        Check(!r || (r->mParent == nullptr && r->mHolder == nullptr));
        records.push_back(r);
    }
    damaged = reader.IsDamaged();
    return records;
}

void DeleteAll(std::vector<CRecord*>& records)
{
    for (CRecord* r : records)
        DeleteRecord(r);
    records.clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RegisterDocumentRecordClasses();
    if (size > 0xFFFFFFFFu)
        return 0;
    bool damaged = false;
    std::vector<CRecord*> records = ReadAll(data, size, damaged);
    for (const CRecord* r : records)
        Check(TreeDepth(r) <= kRecordMaxDepth);
    Bytes first = BufferOf(records);
    std::vector<CRecord*> again = ReadAll(first.data(), first.size(), damaged);
    Check(!damaged && again.size() == records.size());
    Check(BufferOf(again) == first);
    DeleteAll(again);
    DeleteAll(records);
    return 0;
}

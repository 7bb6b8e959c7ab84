// Reads arbitrary bytes as a set document (with the holder's class chooser) and as the device
// files (set record, program list, device preferences; registry classes). Never a crash; a
// refused file leaves the tree as it was; whatever was read saves, reads back complete and
// saves again to the same bytes.

#include "RecordFuzzSupport.h"

#include "document/CRecordReader.h"
#include "document/CRecordRoot.h"
#include "document/RecordClasses.h"

#include <cstddef>
#include <cstdint>

using namespace fuzzrec;

namespace {

class Holder final : public CRecordRoot {
public:
    explicit Holder(CRecord* root) : CRecordRoot(root) {}
};

void CheckRoundTrip(const CRecord* read, const Bytes& fresh, CRecordReadResult result,
                    u32 family, u32 kind, bool asDocument)
{
    Bytes saved = Written(read);
    if (result == kRecordReadRefused)
        Check(saved == fresh);
    // No read makes a tree deeper than the editing functions may, so all of it reads back.
    Check(TreeDepth(read) <= kRecordMaxDepth);
    CRecord* again = NewRecord(FindRecordClass(family, kind));
    Check(again != nullptr);
    MemStream stream(saved.data(), saved.size());
    if (asDocument) {
        Holder holder(again);
        Check(ReadRecordRoot(stream, holder) == kRecordReadComplete);
        Check(Written(holder.Root()) == saved);
    } else {
        Check(ReadRecordInto(stream, again, true) == kRecordReadComplete);
        Check(Written(again) == saved);
        DeleteRecord(again);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RegisterDocumentRecordClasses();
    {
        Holder holder(NewDsgnRecord());
        Bytes fresh = Written(holder.Root());
        MemStream stream(data, size);
        CRecordReadResult result = ReadRecordRoot(stream, holder);
        CheckRoundTrip(holder.Root(), fresh, result, kFamilyYTXS, kKindDSGN, true);
    }
    const struct {
        u32 mFamily;
        u32 mKind;
    } kDeviceFiles[] = {
        {kFamilyYTVX, kKindTVXS}, {kFamilyYTVX, kKindPRGS}, {kFamilyYTVX, kKindPRFS},
        {kFamilyYTXS, kKindPREF},
    };
    for (const auto& file : kDeviceFiles) {
        CRecord* record = NewRecord(FindRecordClass(file.mFamily, file.mKind));
        Check(record != nullptr);
        Bytes fresh = Written(record);
        MemStream stream(data, size);
        CRecordReadResult result = ReadRecordInto(stream, record, true);
        CheckRoundTrip(record, fresh, result, file.mFamily, file.mKind, false);
        DeleteRecord(record);
    }
    return 0;
}

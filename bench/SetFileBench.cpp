// Saving and opening a large set (GeneratedSet.h: 2,000 parts, 4,000 wires, 16 IO units,
// 200 programs, 50 switch groups): the document tree written as one record chunk through the
// buffered file stream into a private temporary file, and the file read back into a new
// document holder. Prints the file size and, for writing and for reading, the median and the
// worst of several runs (each timing includes opening and closing the file). Before timing,
// checks that the file reads back complete and writes again to the same bytes. Then a file
// whose list of values is given twice, so that the second replaces the first item by item.

#include "tests/support/GeneratedSet.h"

#include "document/CDsgnRecord.h"
#include "document/CRecordReader.h"
#include "document/CRecordRoot.h"
#include "document/CSetRecords.h"
#include "document/CValueRecords.h"
#include "document/LChunkWriter.h"
#include "document/PartTypes.h"
#include "document/RecordChunkTags.h"
#include "document/RecordChunkWriter.h"
#include "document/RecordClasses.h"
#include "foundation/LBufForkStream.h"
#include "foundation/LBufStream.h"
#include "foundation/LByteBuf.h"
#include "foundation/LTempFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace testset;

using Clock = std::chrono::steady_clock;

constexpr u32 kRuns = 15;

double Millis(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

bool WriteFile(const char* url, const CRecord* root)
{
    LBufForkStream stream(url, kStreamWritable);
    return WriteRecordStream(stream, root);
}

// A new document holder with the file's set; null unless the read was complete.
std::unique_ptr<CRecordRoot> ReadFile(const char* url)
{
    auto holder = std::make_unique<CRecordRoot>(NewDsgnRecord());
    LBufForkStream stream(url, kStreamReadOnly);
    if (ReadRecordRoot(stream, *holder) != kRecordReadComplete)
        return nullptr;
    return holder;
}

std::vector<u8> FileBytes(const char* url)
{
    std::vector<u8> bytes;
    LBufForkStream stream(url, kStreamReadOnly);
    u8 block[4096];
    for (;;) {
        u64 count = sizeof block;
        stream.Read(block, count);
        if (count == 0)
            break;
        bytes.insert(bytes.end(), block, block + count);
    }
    return bytes;
}

bool SameAsFile(const CRecord* root, const std::vector<u8>& file)
{
    LByteBuf buffer;
    {
        LBufStream stream;
        stream.InitOnHandle(buffer);
        if (!WriteRecordStream(stream, root))
            return false;
    }
    return buffer.Size() == file.size() &&
           std::memcmp(buffer.Data(), file.data(), file.size()) == 0;
}

// A document whose one part holds, as its parameters, a list of any class given twice: n
// i32 values, then n u32 values, which replace the first n item by item. Its size in *size.
bool WriteListOverItself(const char* url, u32 n, u64* size)
{
    LBufForkStream stream(url, kStreamWritable);
    LChunkWriter top, tvxs, set, parts, part, values, cnfg, array;
    top.BeginTop(stream, kFamilyYTXS);
    top.WriteU32(kKindDSGN);
    tvxs.Begin(top, kChunkSubRecord);
    tvxs.WriteU32(FourCC("tvxs"));
    set.Begin(tvxs, kFamilyYTVX);
    set.WriteU32(kKindTVXS);
    parts.Begin(set, kChunkList);
    parts.WriteU32(FourCC("prts"));
    part.Begin(parts, kFamilyYTVX);
    part.WriteU32(kKindPART);
    values.Begin(part, kChunkValues);
    values.WriteU32(1);
    values.WriteU32(kPartTypeVCO0);
    values.WriteString("");
    values.End();
    cnfg.Begin(part, kChunkSubRecord);
    cnfg.WriteU32(FourCC("cnfg"));
    array.Begin(cnfg, kFamilyYUND);
    array.WriteU32(kKindCMAR);
    for (u32 kind : {kKindCMSI, kKindCMUI}) {
        LChunkWriter list;
        list.Begin(array, kChunkList);
        list.WriteU32(FourCC("uary"));
        for (u32 i = 0; i < n; ++i) {
            LChunkWriter item, value;
            item.Begin(list, kFamilyYUND);
            item.WriteU32(kind);
            value.Begin(item, kChunkValues);
            value.WriteU32(i);
            value.End();
            item.End();
        }
        list.End();
    }
    for (LChunkWriter* w : {&array, &cnfg, &part, &parts, &set, &tvxs, &top})
        w->End();
    *size = stream.Position();
    return !stream.HasError();
}

void Report(const char* what, std::vector<Clock::duration> times)
{
    std::sort(times.begin(), times.end());
    std::printf("  %-5s median %7.2f ms, worst %7.2f ms (%u runs)\n", what,
                Millis(times[times.size() / 2]), Millis(times.back()), u32(times.size()));
}

} // namespace

int main()
{
    RegisterDocumentRecordClasses();
    CRecordRoot holder(BuildBenchSet(kBenchLargeSet, 7));
    if (!holder.Root()) {
        std::printf("the set could not be built\n");
        return 1;
    }
    const BenchSetCounts counts = CountBenchSet(holder.Root());
    LTimedTempFile file("setbench.txs", nullptr);
    if (file.Failed()) {
        std::printf("no temporary file\n");
        return 1;
    }
    const char* url = file.Path().CStr();

    if (!WriteFile(url, holder.Root())) {
        std::printf("writing failed\n");
        return 1;
    }
    const std::vector<u8> bytes = FileBytes(url);
    std::unique_ptr<CRecordRoot> check = ReadFile(url);
    const bool same = check && SameAsFile(check->Root(), bytes);
    check.reset();
    if (!same) {
        std::printf("the file did not read back to the same set\n");
        return 1;
    }

    std::vector<Clock::duration> writes;
    std::vector<Clock::duration> reads;
    for (u32 r = 0; r < kRuns; ++r) {
        Clock::time_point start = Clock::now();
        const bool written = WriteFile(url, holder.Root());
        writes.push_back(Clock::now() - start);
        start = Clock::now();
        std::unique_ptr<CRecordRoot> read = ReadFile(url);
        reads.push_back(Clock::now() - start);
        if (!written || !read) {
            std::printf("run %u failed\n", r);
            return 1;
        }
    }

    std::printf("Set file: %u parts, %u wires, %u IO units, %u programs (%u values), "
                "%u switch groups, %u named values in parts; %zu bytes\n",
                counts.mParts, counts.mWires, counts.mIoUnits, counts.mPrograms,
                counts.mProgramValues, counts.mSwitchGroups, counts.mNamedValues, bytes.size());
    Report("write", writes);
    Report("read", reads);

    // Items replaced in place: as long as reading them grows with their number alone.
    for (u32 n : {5000u, 20000u}) {
        u64 size = 0;
        if (!WriteListOverItself(url, n, &size)) {
            std::printf("writing the list failed\n");
            return 1;
        }
        std::vector<Clock::duration> times;
        for (u32 r = 0; r < 5; ++r) {
            Clock::time_point start = Clock::now();
            std::unique_ptr<CRecordRoot> read = ReadFile(url);
            times.push_back(Clock::now() - start);
            if (!read) {
                std::printf("the list did not read back\n");
                return 1;
            }
        }
        std::printf("A list of %u values read over itself (%llu bytes):\n", n,
                    static_cast<unsigned long long>(size));
        Report("read", times);
    }
    return 0;
}

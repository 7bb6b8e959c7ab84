// The undo queue on a small and on a large set (GeneratedSet.h): 10,000 edits made with the
// set's editing functions (moves, memos, named values set and removed, IO assignments, wires),
// then as many undos as the 1 MiB ring kept, then the same redos. Each set size runs several
// times on a fresh document and queue; printed per operation are the mean of the median run
// and of the worst run, and the slowest single operation. Then each kind of edit runs alone on
// both sets. An undo should cost about the same on both, since it touches only what its edit
// touched.

#include "tests/support/GeneratedSet.h"

#include "document/CRecordRoot.h"
#include "document/CUndoQ.h"
#include "document/RecordClasses.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace testset;

using Clock = std::chrono::steady_clock;

constexpr u32 kEdits = 10000;
constexpr u32 kRuns = 5;

double Micros(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// The operations of one kind over one run.
struct OpTimes {
    u32 mCount = 0;
    Clock::duration mTotal{};
    Clock::duration mSlowest{};

    void Add(Clock::duration d)
    {
        ++mCount;
        mTotal += d;
        mSlowest = std::max(mSlowest, d);
    }
    double MeanMicros() const { return mCount ? Micros(mTotal) / mCount : 0.0; }
};

struct RunTimes {
    OpTimes mEdits;
    OpTimes mUndos;
    OpTimes mRedos;
};

std::mt19937* gRng = nullptr; // the running trial's

u32 Pick(u32 n)
{
    return std::uniform_int_distribution<u32>(0, n - 1)(*gRng);
}

// The kinds of edit; k numbers the edit within its run.
struct EditKind {
    const char* mName;
    void (*mEdit)(CRecord* set, CRecord* part, CUndoQ& queue, u32 k);
};

void Move(CRecord*, CRecord* part, CUndoQ& queue, u32)
{
    SetPartPos(part, &queue, CPartPos{i32(Pick(4000)), i32(Pick(3000))});
}

const EditKind kEditKinds[] = {
    {"move", Move},
    {"memo",
     [](CRecord*, CRecord* part, CUndoQ& queue, u32 k) {
         SetStringField(part, &queue, kPartMemo, LStr(std::to_string(k).c_str()), false);
     }},
    {"named value set or removed",
     [](CRecord*, CRecord* part, CUndoQ& queue, u32 k) {
         // Set and removed in turn; an empty value removes it where it was set.
         const LStr value = (k / 5) % 2 ? LStr() : LStr(std::to_string(k).c_str());
         SetParam(GetPartParams(part), &queue, "fnus", value);
     }},
    {"IO assignment",
     [](CRecord*, CRecord* part, CUndoQ& queue, u32) {
         SetPartIoAssign(&queue, part, "do", IoAssign{1, u8(Pick(16)), u8(Pick(8))});
     }},
    {"wire",
     [](CRecord* set, CRecord* part, CUndoQ& queue, u32 k) {
         const CRecord* from = GetListItem(set, kSetParts, Pick(GetListCount(set, kSetParts)));
         const u32 inputs = GetArrayLength(part, kPartInputs);
         const i32 route[3] = {i32(k % 30), 0, -i32(k % 20)};
         if (!inputs)
             return Move(set, part, queue, k);
         ConnectParts(set, &queue, GetU32Field(from, kPartId), 0, GetU32Field(part, kPartId),
                      Pick(inputs), route);
     }},
};
constexpr u32 kKindCount = u32(std::size(kEditKinds));
constexpr u32 kMix = kKindCount; // every kind in turn

// kind: an index into kEditKinds, or kMix.
RunTimes RunTrial(const BenchSetSize& size, u32 kind, u32 seed)
{
    RunTimes times;
    CRecordRoot holder(BuildBenchSet(size, 7));
    CUndoQ queue;
    CRecord* set = GetSubRecord(holder.Root(), kDsgnSet);
    std::mt19937 rng(seed);
    gRng = &rng;

    for (u32 k = 0; k < kEdits; ++k) {
        const EditKind& edit = kEditKinds[kind == kMix ? k % kKindCount : kind];
        CRecord* part = GetListItem(set, kSetParts, Pick(GetListCount(set, kSetParts)));
        Clock::time_point start = Clock::now();
        edit.mEdit(set, part, queue, k);
        times.mEdits.Add(Clock::now() - start);
    }
    for (;;) {
        Clock::time_point start = Clock::now();
        if (!queue.Undo())
            break;
        times.mUndos.Add(Clock::now() - start);
    }
    for (;;) {
        Clock::time_point start = Clock::now();
        if (!queue.Redo())
            break;
        times.mRedos.Add(Clock::now() - start);
    }
    gRng = nullptr;
    return times;
}

// The runs of one operation, sorted by their mean.
std::vector<OpTimes> Sorted(std::vector<OpTimes> runs)
{
    std::sort(runs.begin(), runs.end(), [](const OpTimes& a, const OpTimes& b) {
        return a.MeanMicros() < b.MeanMicros();
    });
    return runs;
}

void Report(const char* what, const std::vector<OpTimes>& unsorted)
{
    std::vector<OpTimes> runs = Sorted(unsorted);
    Clock::duration slowest{};
    for (const OpTimes& r : runs)
        slowest = std::max(slowest, r.mSlowest);
    std::printf("  %-5s %6u per run: mean %7.2f us (median run), %7.2f us (worst run); "
                "slowest one %8.1f us\n",
                what, runs[runs.size() / 2].mCount, runs[runs.size() / 2].MeanMicros(),
                runs.back().MeanMicros(), Micros(slowest));
}

struct Trials {
    std::vector<OpTimes> mEdits;
    std::vector<OpTimes> mUndos;
    std::vector<OpTimes> mRedos;
};

Trials RunTrials(const BenchSetSize& size, u32 kind, u32 runs)
{
    Trials trials;
    for (u32 r = 0; r < runs; ++r) {
        RunTimes times = RunTrial(size, kind, 100 + r);
        trials.mEdits.push_back(times.mEdits);
        trials.mUndos.push_back(times.mUndos);
        trials.mRedos.push_back(times.mRedos);
    }
    return trials;
}

void RunMix(const char* name, const BenchSetSize& size)
{
    Trials trials = RunTrials(size, kMix, kRuns);
    std::printf("%s set, %u parts, %u wires, every kind of edit in turn (%u runs):\n", name,
                size.mParts, size.mWires, kRuns);
    Report("edit", trials.mEdits);
    Report("undo", trials.mUndos);
    Report("redo", trials.mRedos);
}

double MedianMean(const std::vector<OpTimes>& runs)
{
    return Sorted(runs)[runs.size() / 2].MeanMicros();
}

// One kind of edit at a time: an undo or redo should cost about the same on both sets.
void RunKinds()
{
    constexpr u32 kKindRuns = 3;
    std::printf("One kind of edit per run, mean us per operation of the median of %u runs, "
                "small set / large set:\n",
                kKindRuns);
    for (u32 kind = 0; kind < kKindCount; ++kind) {
        Trials small = RunTrials(kBenchSmallSet, kind, kKindRuns);
        Trials large = RunTrials(kBenchLargeSet, kind, kKindRuns);
        std::printf("  %-27s edit %6.2f / %6.2f   undo %6.2f / %6.2f   redo %6.2f / %6.2f\n",
                    kEditKinds[kind].mName, MedianMean(small.mEdits), MedianMean(large.mEdits),
                    MedianMean(small.mUndos), MedianMean(large.mUndos),
                    MedianMean(small.mRedos), MedianMean(large.mRedos));
    }
}

} // namespace

int main()
{
    RegisterDocumentRecordClasses();
    std::printf("Undo queue, 1 MiB ring in a temporary file; %u edits per run\n", kEdits);
    RunMix("Small", kBenchSmallSet);
    RunMix("Large", kBenchLargeSet);
    RunKinds();
    return 0;
}

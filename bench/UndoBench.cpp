// The undo queue on a small and on a large set: 10,000 edits (values of parts, and named
// values added to and removed from their parameters), then as many undos as the 1 MiB ring
// kept, then the same redos. Prints the time per edit, undo and redo for each set size; an
// undo should cost about the same on both, since it touches only what its edit touched.

#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/CUndoQ.h"
#include "document/RecordClasses.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

namespace {

class Holder : public CRecordRoot {
public:
    explicit Holder(CRecord* root) : CRecordRoot(root) {}
};

CRecord* NewNamed(const char* name, const char* value)
{
    CRecord* item = NewRecord(FindRecordClass(kFamilyYUND, kKindPRAM));
    SetStringField(item, nullptr, kParamName, LStr(name), false);
    SetStringField(item, nullptr, kParamValue, LStr(value), false);
    return item;
}

// A part as a set holds it: id, type, memo, position, inputs and a few named values.
CRecord* NewPart(u32 id)
{
    CRecord* part = NewRecord(FindRecordClass(kFamilyYTVX, kKindPART));
    SetU32Field(part, nullptr, kPartId, id, false);
    SetU32Field(part, nullptr, kPartType, FourCC("VCO0"), false);
    SetStringField(part, nullptr, kPartMemo, LStr("oscillator"), false);
    const i32 position[] = {i32(id % 50) * 40, i32(id / 50) * 30};
    SetArrayField(part, nullptr, kPartPosition, position, 2, false);
    LStr inputs[] = {LStr("440"), LStr("0.5"), LStr("1k")};
    SetArrayField(part, nullptr, kPartInputs, inputs, 3, false);
    CRecord* params = NewParamsRecord();
    InsertListRecord(params, nullptr, kParamsItems, 0, NewNamed("ins", "2"));
    InsertListRecord(params, nullptr, kParamsItems, 1, NewNamed("crv", "1"));
    SetSubRecord(part, nullptr, kPartParams, params);
    return part;
}

CRecord* NewSet(u32 parts)
{
    CRecord* root = NewDsgnRecord();
    CRecord* set = GetSubRecord(root, kDsgnSet);
    for (u32 i = 0; i < parts; ++i)
        InsertListRecord(set, nullptr, kSetParts, i, NewPart(i + 1));
    return root;
}

double Micros(std::chrono::steady_clock::duration d, u32 count)
{
    return count ? std::chrono::duration<double, std::micro>(d).count() / count : 0.0;
}

void Run(u32 partCount, u32 edits)
{
    using Clock = std::chrono::steady_clock;
    Holder holder(NewSet(partCount));
    CUndoQ queue;
    CRecord* set = GetSubRecord(holder.Root(), kDsgnSet);
    std::mt19937 rng(7);
    auto pick = [&](u32 n) { return std::uniform_int_distribution<u32>(0, n - 1)(rng); };

    Clock::time_point start = Clock::now();
    for (u32 k = 0; k < edits; ++k) {
        CRecord* part = GetListItem(set, kSetParts, pick(partCount));
        switch (k % 4) {
        case 0:
            SetU32Field(part, &queue, kPartId, 100000 + k, false);
            break;
        case 1:
            SetStringField(part, &queue, kPartMemo, LStr(std::to_string(k).c_str()), false);
            break;
        case 2:
            InsertListRecord(GetSubRecord(part, kPartParams), &queue, kParamsItems, 0,
                             NewNamed("fnus", "3"));
            break;
        default:
            DeleteListRecord(GetSubRecord(part, kPartParams), &queue, kParamsItems, 0);
            break;
        }
    }
    Clock::duration editTime = Clock::now() - start;

    u32 undos = 0;
    start = Clock::now();
    while (queue.Undo())
        ++undos;
    Clock::duration undoTime = Clock::now() - start;

    u32 redos = 0;
    start = Clock::now();
    while (queue.Redo())
        ++redos;
    Clock::duration redoTime = Clock::now() - start;

    std::printf("%5u parts: %u edits %.2f us each; %u undos %.2f us each; %u redos %.2f us each\n",
                partCount, edits, Micros(editTime, edits), undos, Micros(undoTime, undos), redos,
                Micros(redoTime, redos));
}

} // namespace

int main()
{
    RegisterDocumentRecordClasses();
    std::printf("Undo queue, 1 MiB ring in a temporary file\n");
    Run(20, 10000);
    Run(2000, 10000);
    return 0;
}

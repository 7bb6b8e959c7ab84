#pragma once

// Generated sets of a given size for benchmarks and tests, built with the set's own editing
// functions as the editor builds them, without undo:
//   parts of every type in turn on a grid, each with its type's defaults and a parameter list
//   (one is given to types that have none), a memo on every fifth; the generated-input types
//   widened to 8 inputs; the panel parts flagged for programs; every part that takes an IO
//   assignment assigned to a pin of one of the IO units;
//   wires from random outputs to random free inputs (one per input), every third with a route;
//   IO units with pin counts; switch groups of four switches each; programs named "P<n>" with
//   a value for every program-flagged part; a few set-wide named values.
// Part ids are 1001, 1002, ... in list order; the same seed gives the same set.

#include "tests/support/SetBuilder.h"

#include "document/CDsgnRecord.h"
#include "document/CParamRecords.h"
#include "document/CProgRecords.h"
#include "document/CRecord.h"
#include "document/CRecordClass.h"
#include "document/CSetRecords.h"
#include "document/IoAssign.h"
#include "document/Params.h"
#include "document/PartTypes.h"
#include "document/Programs.h"
#include "document/SetEditing.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace testset {

struct BenchSetSize {
    u32 mParts;
    u32 mWires; // at most the free inputs of the parts
    u32 mIoUnits;
    u32 mPrograms;
    u32 mSwitchGroups;
};

constexpr BenchSetSize kBenchLargeSet = {2000, 4000, 16, 200, 50};
constexpr BenchSetSize kBenchSmallSet = {20, 30, 2, 4, 2};

// What a built set holds, for the benchmarks' headers.
struct BenchSetCounts {
    u32 mParts = 0;
    u32 mWires = 0;
    u32 mIoUnits = 0;
    u32 mPrograms = 0;
    u32 mProgramValues = 0;
    u32 mSwitchGroups = 0;
    u32 mNamedValues = 0; // in the parts' parameter lists
};

// A new detached DSGN root holding a set of the size; null when a record could not be made.
inline CRecord* BuildBenchSet(const BenchSetSize& size, u32 seed)
{
    CRecord* root = NewDsgnRecord();
    if (!root)
        return nullptr;
    CRecord* set = GetSubRecord(root, kDsgnSet);
    CRecord* programs = GetSubRecord(root, kDsgnPrograms);
    std::mt19937 rng(seed);
    auto pick = [&](u32 n) { return std::uniform_int_distribution<u32>(0, n - 1)(rng); };

    for (u32 i = 0; i < size.mIoUnits; ++i) {
        CRecord* unit = GetListItem(set, kSetIoUnits, u32(AddIOUnit(set, nullptr)));
        SetU32Field(unit, nullptr, kIoUnitDigitalIns, 8, false);
        SetU32Field(unit, nullptr, kIoUnitAnalogIns, 4 + i % 5, false);
        SetU32Field(unit, nullptr, kIoUnitDigitalOuts, 8, false);
    }

    std::vector<u32> programParts;
    std::vector<u32> switches;
    for (u32 i = 0; i < size.mParts; ++i) {
        // Ids of our own rather than NewPartAt's from the clock: inserting many parts within
        // one second makes it step past every id taken so far, and the set would vary by run.
        const u32 type = PartTypeAt(i32(i % kPartTypeCount));
        CRecord* part = Part(1001 + i, type);
        if (part) {
            InitNewPart(part);
            const CPartPos pos{i32(i % 50) * 80, i32(i / 50) * 60};
            SetPartPos(part, nullptr, pos);
        }
        if (!part || !InsertPartUniqueId(set, nullptr, i, part)) {
            DeleteRecord(root);
            return nullptr;
        }
        if (!GetPartParams(part))
            SetSubRecord(part, nullptr, kPartParams, NewParamsRecord());
        CRecord* params = GetPartParams(part);
        if (type == kPartTypeADD0 || type == kPartTypeMIX0 || type == kPartTypeMUX0) {
            SetParamInt(params, nullptr, "ins", 8);
            UpdateInputCount(nullptr, part);
        }
        if (i % 5 == 0)
            SetStringField(part, nullptr, kPartMemo, LStr(("part " + std::to_string(i)).c_str()),
                           false);
        SetParamFloat(params, nullptr, "gain", 3, 0.125 * (i % 17));
        const u32 id = GetU32Field(part, kPartId);
        if (type == kPartTypePOT0 || type == kPartTypeSWT0) {
            SetPartPrgFlag(nullptr, part, true);
            programParts.push_back(id);
        }
        if (type == kPartTypeSWT0)
            switches.push_back(id);
        if (size.mIoUnits) {
            const IoAssign assign{1, u8(pick(size.mIoUnits)), u8(pick(8))};
            if (IsAiPartType(type))
                SetPartIoAssign(nullptr, part, "ai", assign);
            if (IsDiPartType(type))
                SetPartIoAssign(nullptr, part, "di", assign);
            if (IsDoPartType(type))
                SetPartIoAssign(nullptr, part, "do", assign);
        }
    }

    // Every free input once, in random order; sources among the parts that have outputs.
    std::vector<std::pair<u32, u32>> inputs;
    std::vector<std::pair<u32, u32>> sources; // part id, output count
    for (u32 i = 0; i < GetListCount(set, kSetParts); ++i) {
        const CRecord* part = GetListItem(set, kSetParts, i);
        const u32 id = GetU32Field(part, kPartId);
        for (u32 in = 0; in < GetArrayLength(part, kPartInputs); ++in)
            inputs.push_back({id, in});
        const PartTypeDesc* desc = FindPartTypeDesc(GetU32Field(part, kPartType));
        if (desc && desc->mOutputCount)
            sources.push_back({id, desc->mOutputCount});
    }
    std::shuffle(inputs.begin(), inputs.end(), rng);
    const u32 wires = std::min<u32>(size.mWires, u32(inputs.size()));
    for (u32 w = 0; w < wires && !sources.empty(); ++w) {
        const std::pair<u32, u32>& from = sources[pick(u32(sources.size()))];
        const i32 route[3] = {i32(w % 40), -i32(w % 25), i32(w % 7) * 3};
        ConnectParts(set, nullptr, from.first, pick(from.second), inputs[w].first,
                     inputs[w].second, w % 3 == 0 ? route : nullptr);
    }

    for (u32 g = 0; g < size.mSwitchGroups; ++g) {
        CRecord* group = GetListItem(set, kSetSwitchGroups, u32(AddSwitchGroup(set, nullptr)));
        SetStringField(group, nullptr, kSwitchGroupMemo,
                       LStr(("group " + std::to_string(g)).c_str()), false);
        SetU8Field(group, nullptr, kSwitchGroupExclusive, u8(g % 2), false);
        SetU8Field(group, nullptr, kSwitchGroupAllOff, u8(g % 3 == 0), false);
        std::vector<u32> members;
        for (u32 m = 0; m < 4 && !switches.empty(); ++m)
            members.push_back(switches[(g * 4 + m) % switches.size()]);
        SetArrayField(group, nullptr, kSwitchGroupParts, members.data(), u32(members.size()),
                      false);
    }

    for (u32 p = 0; p < size.mPrograms; ++p) {
        CRecord* program = NewProgRecord();
        if (!program) {
            DeleteRecord(root);
            return nullptr;
        }
        SetStringField(program, nullptr, kProgName, LStr(("P" + std::to_string(p + 1)).c_str()),
                       false);
        for (u32 id : programParts)
            SetProgParam(program, id, pick(128));
        InsertProgram(programs, nullptr, p, program);
    }

    CRecord* misc = GetSubRecord(set, kSetMisc);
    SetParam(misc, nullptr, "title", LStr("benchmark set"));
    SetParamInt(misc, nullptr, "tempo", 120);
    SetParamFloat(misc, nullptr, "tune", 2, 440.0);
    return root;
}

inline BenchSetCounts CountBenchSet(const CRecord* root)
{
    BenchSetCounts counts;
    const CRecord* set = GetSubRecord(root, kDsgnSet);
    const CRecord* programs = GetSubRecord(root, kDsgnPrograms);
    counts.mParts = GetListCount(set, kSetParts);
    counts.mWires = GetListCount(set, kSetConnections);
    counts.mIoUnits = GetListCount(set, kSetIoUnits);
    counts.mSwitchGroups = GetListCount(set, kSetSwitchGroups);
    counts.mPrograms = GetListCount(programs, kProgListItems);
    for (u32 i = 0; i < counts.mPrograms; ++i)
        counts.mProgramValues +=
            GetListCount(GetListItem(programs, kProgListItems, i), kProgValues);
    for (u32 i = 0; i < counts.mParts; ++i)
        counts.mNamedValues +=
            GetListCount(GetPartParams(GetListItem(set, kSetParts, i)), kParamsItems);
    return counts;
}

} // namespace testset

#pragma once

// Sets built in memory for tests, benchmarks and fuzzers with the record model's own
// functions, without undo: single records (detached, owned by the caller; records handed in
// are taken over), a builder that appends parts and wires to a set, and a set in a holder of
// its own. A record that cannot be made comes back null; the callers treat that as a failure.
// Generated sets of a given size are in GeneratedSet.h, the simulator's measured sets in
// SimSets.h.

#include "document/CParamRecords.h"
#include "document/CProgRecords.h"
#include "document/CRecord.h"
#include "document/CRecordClass.h"
#include "document/CRecordRoot.h"
#include "document/CSetRecords.h"
#include "document/Params.h"
#include "document/RecordClasses.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace testset {

// Named values given as (name, value) pairs.
using NamedValueList = std::initializer_list<std::pair<const char*, std::string>>;

inline CRecord* New(u32 family, u32 kind)
{
    return NewRecord(FindRecordClass(family, kind));
}

// Appends item (taken over) to the list field.
inline bool Append(CRecord* record, u8 field, CRecord* item)
{
    return InsertListRecord(record, nullptr, field, GetListCount(record, field), item);
}

// Whole arrays, of the field's element type.
inline void SetI32s(CRecord* record, u8 field, const std::vector<i32>& values)
{
    SetArrayField(record, nullptr, field, values.data(), u32(values.size()), false);
}

inline void SetU32s(CRecord* record, u8 field, const std::vector<u32>& values)
{
    SetArrayField(record, nullptr, field, values.data(), u32(values.size()), false);
}

inline void SetU8s(CRecord* record, u8 field, const std::vector<u8>& values)
{
    SetArrayField(record, nullptr, field, values.data(), u32(values.size()), false);
}

inline void SetFloats(CRecord* record, u8 field, const std::vector<f32>& values)
{
    SetArrayField(record, nullptr, field, values.data(), u32(values.size()), false);
}

inline void SetTexts(CRecord* record, u8 field, const std::vector<const char*>& texts)
{
    std::vector<LStr> values;
    for (const char* text : texts)
        values.emplace_back(text);
    SetArrayField(record, nullptr, field, values.data(), u32(values.size()), false);
}

inline void SetText(CRecord* record, u8 field, const char* text)
{
    SetStringField(record, nullptr, field, LStr(text), false);
}

// ---- Records -------------------------------------------------------------------------------

// A named value, with a nested parameter list or none.
inline CRecord* Param(const char* name, const char* value, CRecord* nested = nullptr)
{
    CRecord* param = New(kFamilyYUND, kKindPRAM);
    if (!param)
        return nullptr;
    SetText(param, kParamName, name);
    SetText(param, kParamValue, value);
    if (nested)
        SetSubRecord(param, nullptr, kParamNested, nested);
    return param;
}

// A parameter list of the named values.
inline CRecord* Params(const std::vector<CRecord*>& items)
{
    CRecord* list = NewParamsRecord();
    for (CRecord* item : items)
        Append(list, kParamsItems, item);
    return list;
}

// A parameter list of (name, value) pairs set in order.
inline CRecord* NamedValues(NamedValueList values)
{
    CRecord* list = NewParamsRecord();
    for (const auto& [name, value] : values)
        SetParam(list, nullptr, name, LStr(value.c_str()));
    return list;
}

// A part: id, type, memo, position (x and y, or nothing), input texts and parameters (or
// none).
inline CRecord* Part(u32 id, u32 type, const char* memo, const std::vector<i32>& position,
                     const std::vector<const char*>& inputs, CRecord* params)
{
    CRecord* part = New(kFamilyYTVX, kKindPART);
    if (!part)
        return nullptr;
    SetU32Field(part, nullptr, kPartId, id, false);
    SetU32Field(part, nullptr, kPartType, type, false);
    SetText(part, kPartMemo, memo);
    SetI32s(part, kPartPosition, position);
    SetTexts(part, kPartInputs, inputs);
    if (params)
        SetSubRecord(part, nullptr, kPartParams, params);
    return part;
}

inline CRecord* Part(u32 id, u32 type, const std::vector<const char*>& inputs = {},
                     CRecord* params = nullptr)
{
    return Part(id, type, "", {}, inputs, params);
}

// A wire from output srco of part srcp to input dsti of part dstp, with route offsets or none.
inline CRecord* Wire(u32 srcp, u32 srco, u32 dstp, u32 dsti, const std::vector<i32>& route = {})
{
    CRecord* wire = New(kFamilyYTVX, kKindCONN);
    if (!wire)
        return nullptr;
    SetU32Field(wire, nullptr, kConnSrcPart, srcp, false);
    SetU32Field(wire, nullptr, kConnDstPart, dstp, false);
    SetU8Field(wire, nullptr, kConnSrcOutput, u8(srco), false);
    SetU8Field(wire, nullptr, kConnDstInput, u8(dsti), false);
    SetI32s(wire, kConnRoute, route);
    return wire;
}

inline CRecord* IoUnit(u32 digitalIns, u32 analogIns, u32 digitalOuts)
{
    CRecord* unit = New(kFamilyYTVX, kKindIOUN);
    if (!unit)
        return nullptr;
    SetU32Field(unit, nullptr, kIoUnitDigitalIns, digitalIns, false);
    SetU32Field(unit, nullptr, kIoUnitAnalogIns, analogIns, false);
    SetU32Field(unit, nullptr, kIoUnitDigitalOuts, digitalOuts, false);
    return unit;
}

inline CRecord* SwitchGroup(const char* memo, u8 exclusive, u8 allOff,
                            const std::vector<u32>& parts)
{
    CRecord* group = New(kFamilyYTVX, kKindSWGP);
    if (!group)
        return nullptr;
    SetText(group, kSwitchGroupMemo, memo);
    SetU8Field(group, nullptr, kSwitchGroupExclusive, exclusive, false);
    SetU8Field(group, nullptr, kSwitchGroupAllOff, allOff, false);
    SetU32s(group, kSwitchGroupParts, parts);
    return group;
}

// A program with (part id, value) entries in the order given.
inline CRecord* Program(const char* name, const std::vector<std::pair<u32, u32>>& values)
{
    CRecord* program = New(kFamilyYTVX, kKindPROG);
    if (!program)
        return nullptr;
    SetText(program, kProgName, name);
    for (auto [part, value] : values) {
        CRecord* entry = New(kFamilyYTVX, kKindPRPR);
        SetU32Field(entry, nullptr, kProgValuePart, part, false);
        SetU32Field(entry, nullptr, kProgValueValue, value, false);
        Append(program, kProgValues, entry);
    }
    return program;
}

// ---- Sets ----------------------------------------------------------------------------------

// Appends parts and wires to a set (YTVX TVXS, not owned) and sets its graph count and its
// parts' input texts, without checks.
class SetBuilder {
public:
    explicit SetBuilder(CRecord* set) : mSet(set) {}

    CRecord* Set() const { return mSet; }

    // A part with inputs as its input texts; the parameters make a parameter list when there
    // are any or withParams is set (then also an empty one). The part, or null.
    CRecord* AddPart(u32 type, u32 id, std::initializer_list<const char*> inputs = {},
                     NamedValueList params = {}, bool withParams = false)
    {
        CRecord* list = withParams || params.size() ? NamedValues(params) : nullptr;
        CRecord* part = Part(id, type, std::vector<const char*>(inputs), list);
        if (id > mLastId)
            mLastId = id;
        return Append(mSet, kSetParts, part) ? part : nullptr;
    }
    // The same with the next id after the highest added so far; the id.
    u32 AddNextPart(u32 type, std::initializer_list<const char*> inputs = {},
                    NamedValueList params = {})
    {
        u32 id = mLastId + 1;
        AddPart(type, id, inputs, params);
        return id;
    }
    // Wires output srco of part srcp to input dsti of part dstp.
    void AddWire(u32 srcp, u32 srco, u32 dstp, u32 dsti)
    {
        Append(mSet, kSetConnections, Wire(srcp, srco, dstp, dsti));
    }
    // The simulator's graph count ('crds': 4 voices each).
    void SetGraphs(u8 crds)
    {
        SetU8Field(GetSubRecord(mSet, kSetConfig), nullptr, kConfigGraphs, crds, false);
    }
    // Input i's text of the part, or all of them.
    void SetInputText(CRecord* part, u32 i, const char* text)
    {
        LStr t(text);
        SetArrayItem(part, nullptr, kPartInputs, i, &t, false);
    }
    void SetInputTexts(CRecord* part, const std::vector<std::string>& texts)
    {
        std::vector<const char*> values;
        for (const std::string& text : texts)
            values.push_back(text.c_str());
        SetTexts(part, kPartInputs, values);
    }

private:
    CRecord* mSet; // not owned
    u32 mLastId = 0;
};

// The holder of a TestSet, made before the builder that works on its set.
struct SetHolder {
    SetHolder() : mHolder((RegisterDocumentRecordClasses(), New(kFamilyYTVX, kKindTVXS))) {}

    CRecordRoot mHolder;
};

// A set (YTVX TVXS) in a holder of its own, with the builder's operations.
class TestSet : private SetHolder, public SetBuilder {
public:
    TestSet() : SetBuilder(mHolder.Root()) {}

    CRecordRoot& Holder() { return mHolder; }
};

} // namespace testset

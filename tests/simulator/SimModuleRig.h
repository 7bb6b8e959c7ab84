#pragma once

// A real engine context over PHYS and FNCS records of its own, with its pair of graphs, for the
// tests of the modules that talk to the device pins, the jack hub, the function switches, the
// switch groups, the controller registry and the state binds. Modules made on one of its graphs
// reach all of these through Owner()->Context(), as in the engine; they must be destroyed before
// the rig (they remove what they registered).
//
// The rig plays the producer of pin states: it adds IO units to the PHYS record and changes
// their pins, so the pin hub reacts to the record notices as it does in the engine.

#include "document/CFncsRecords.h"
#include "document/CFnugListeners.h"
#include "document/CJackHub.h"
#include "document/CPhysRecords.h"
#include "document/CProgRecords.h"
#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/CSetRecords.h"
#include "document/Programs.h"
#include "document/RecordClasses.h"
#include "simulator/CSimContext.h"
#include "simulator/CSimGraph.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <vector>

// Registers the record classes before the rig's records are made.
struct SimRecordClasses {
    SimRecordClasses() { RegisterDocumentRecordClasses(); }
};

class SimRig : private SimRecordClasses {
public:
    SimRig() { mContext.SetNotifier(this, &CountNotice); }

    CSimContext& Context() { return mContext; }
    CSimGraph& Graph(uint32_t i) { return mGraphs.Graph(i); }
    CRecord* Phys() { return mPhys.Root(); }
    CRecord* Fncs() { return mFncs.Root(); }

    // How often a module called the state-change notifier.
    int mNotices = 0;

    // Appends an IO unit with pins digital inputs, analogue pins and digital outputs, all 0.
    // Returns its index.
    uint32_t AddUnit(uint32_t pins = 8)
    {
        CRecord* unit = NewRecord(FindRecordClass(kFamilyYTVX, kKindPHUN));
        EXPECT_NE(unit, nullptr);
        const std::vector<uint8_t> bytes(pins, 0);
        const std::vector<float> floats(pins, 0.0f);
        SetArrayRaw(unit, kPhysUnitDigitalIns, bytes.data(), pins);
        SetArrayRaw(unit, kPhysUnitAnalogFirst, floats.data(), pins);
        SetArrayRaw(unit, kPhysUnitAnalogSecond, floats.data(), pins);
        SetArrayRaw(unit, kPhysUnitDigitalOuts, bytes.data(), pins);
        const uint32_t index = GetListCount(Phys(), kPhysUnits);
        EXPECT_TRUE(InsertListRecord(Phys(), nullptr, kPhysUnits, index, unit));
        return index;
    }

    // A digital input pin changes (the pin hub hears it from the record notice).
    void SetDigitalIn(uint32_t unit, uint32_t pin, uint8_t state)
    {
        SetArrayItem(Unit(unit), nullptr, kPhysUnitDigitalIns, pin, &state, false);
    }

    // New analogue values of a pin: both values stored, then PHYS field 1 advanced, on which the
    // pin hub sends every analogue pin its values.
    void SetAnalog(uint32_t unit, uint32_t pin, float first, float second)
    {
        SetArrayItem(Unit(unit), nullptr, kPhysUnitAnalogFirst, pin, &first, false);
        SetArrayItem(Unit(unit), nullptr, kPhysUnitAnalogSecond, pin, &second, false);
        SetU32Field(Phys(), nullptr, kPhysInputCounter,
                    GetU32Field(Phys(), kPhysInputCounter) + 1, false);
    }

    uint8_t DigitalOut(uint32_t unit, uint32_t pin)
    {
        EXPECT_LT(pin, GetArrayLength(Unit(unit), kPhysUnitDigitalOuts));
        return static_cast<const uint8_t*>(GetArrayData(Unit(unit), kPhysUnitDigitalOuts))[pin];
    }

    // A program value {partId, value} as the engine's ApplyParam hands it to the pin hub and
    // then to the jack hub.
    void ApplyProgramValue(uint32_t partId, uint32_t value)
    {
        CRecord* prpr = NewRecord(FindRecordClass(kFamilyYTVX, kKindPRPR));
        ASSERT_NE(prpr, nullptr);
        SetU32Field(prpr, nullptr, kProgValuePart, partId, false);
        SetU32Field(prpr, nullptr, kProgValueValue, value, false);
        mContext.PinHub().ApplyProgramValue(prpr);
        mContext.JackHub().ApplyProgramValue(prpr);
        DeleteRecord(prpr);
    }
    void ApplyProgramFloat(uint32_t partId, float value)
    {
        ApplyProgramValue(partId, std::bit_cast<uint32_t>(value));
    }

    // Program recall through the state binds: every bound module gets the program's value of
    // its part (0 for the parts without one).
    struct ProgValue {
        uint32_t mPartId;
        uint32_t mValue;
    };
    void Recall(std::initializer_list<ProgValue> values)
    {
        CRecord* program = NewProgRecord();
        ASSERT_NE(program, nullptr);
        for (const ProgValue& v : values)
            SetProgParam(program, v.mPartId, v.mValue);
        mContext.StateBinds().Apply(program);
        DeleteRecord(program);
    }
    // What the bound modules of graph 0 store in a program (collected with argument).
    bool Collect(uint32_t partId, uint32_t argument, uint32_t* value)
    {
        CRecord* program = NewProgRecord();
        EXPECT_NE(program, nullptr);
        mContext.StateBinds().Collect(program, argument);
        const bool found = GetProgParam(program, partId, value);
        DeleteRecord(program);
        return found;
    }

private:
    static void CountNotice(void* rig) { ++static_cast<SimRig*>(rig)->mNotices; }

    CRecord* Unit(uint32_t unit)
    {
        CRecord* u = GetListItem(Phys(), kPhysUnits, unit);
        EXPECT_NE(u, nullptr);
        return u;
    }

    CRecordRoot mPhys{NewPhysRecord()};
    CRecordRoot mFncs{NewFncsRecord()};
    CSimContext mContext{mPhys.Root(), mFncs.Root()};
    CSimGraphPair mGraphs{&mContext};
};

// A set record with switch groups, for the graphs' switch-group lists.
class SwitchGroupSet : private SimRecordClasses {
public:
    SwitchGroupSet() : mSet(NewRecord(FindRecordClass(kFamilyYTVX, kKindTVXS))) {}
    ~SwitchGroupSet() { DeleteRecord(mSet); }
    SwitchGroupSet(const SwitchGroupSet&) = delete;
    SwitchGroupSet& operator=(const SwitchGroupSet&) = delete;

    void AddGroup(uint8_t exclusive, uint8_t allOff, std::vector<uint32_t> partIds)
    {
        CRecord* group = NewRecord(FindRecordClass(kFamilyYTVX, kKindSWGP));
        ASSERT_NE(group, nullptr);
        SetU8Field(group, nullptr, kSwitchGroupExclusive, exclusive, false);
        SetU8Field(group, nullptr, kSwitchGroupAllOff, allOff, false);
        SetArrayField(group, nullptr, kSwitchGroupParts, partIds.data(), uint32_t(partIds.size()),
                      false);
        ASSERT_TRUE(InsertListRecord(mSet, nullptr, kSetSwitchGroups,
                                     GetListCount(mSet, kSetSwitchGroups), group));
    }
    const CRecord* Record() const { return mSet; }

private:
    CRecord* mSet;  // owned
};

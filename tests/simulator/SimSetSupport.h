#pragma once

// Test helper: small sets built in memory for the simulator (parts with their input texts and
// parameters, wires), and a simulation context over PHYS and FNCS records of its own, so that
// graphs and modules can be built without an engine.

#include "document/CFncsRecords.h"
#include "document/CParamRecords.h"
#include "document/CPhysRecords.h"
#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/CSetRecords.h"
#include "document/Params.h"
#include "document/RecordClasses.h"
#include "foundation/LStr.h"
#include "simulator/CSimContext.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace simtest {

// A set (YTVX TVXS) in a holder of its own.
class TestSet {
public:
    TestSet() : mHolder((RegisterDocumentRecordClasses(), NewSet())) {}

    CRecord* Set() const { return mHolder.Root(); }
    CRecordRoot& Holder() { return mHolder; }

    // Appends a part; inputs are its 'invs' texts; params (name, value) pairs make a 'cnfg'
    // parameter list when withParams is set (also an empty one).
    CRecord* AddPart(u32 type, u32 id, std::initializer_list<const char*> inputs = {},
                     std::initializer_list<std::pair<const char*, const char*>> params = {},
                     bool withParams = false)
    {
        CRecord* part = NewRecord(FindRecordClass(kFamilyYTVX, kKindPART));
        EXPECT_NE(part, nullptr);
        SetU32Field(part, nullptr, kPartId, id, false);
        SetU32Field(part, nullptr, kPartType, type, false);
        std::vector<LStr> texts;
        for (const char* t : inputs)
            texts.emplace_back(t);
        SetArrayField(part, nullptr, kPartInputs, texts.data(), u32(texts.size()), false);
        if (withParams || params.size()) {
            CRecord* list = NewParamsRecord();
            for (const auto& [name, value] : params)
                SetParam(list, nullptr, name, LStr(value));
            SetSubRecord(part, nullptr, kPartParams, list);
        }
        InsertListRecord(Set(), nullptr, kSetParts, GetListCount(Set(), kSetParts), part);
        return part;
    }
    // Wires output srco of part srcp to input dsti of part dstp (appended, no checks).
    void Wire(u32 srcp, u32 srco, u32 dstp, u32 dsti)
    {
        CRecord* c = NewRecord(FindRecordClass(kFamilyYTVX, kKindCONN));
        SetU32Field(c, nullptr, kConnSrcPart, srcp, false);
        SetU8Field(c, nullptr, kConnSrcOutput, u8(srco), false);
        SetU32Field(c, nullptr, kConnDstPart, dstp, false);
        SetU8Field(c, nullptr, kConnDstInput, u8(dsti), false);
        InsertListRecord(Set(), nullptr, kSetConnections, GetListCount(Set(), kSetConnections), c);
    }
    void SetGraphs(u8 crds)
    {
        SetU8Field(GetSubRecord(Set(), kSetConfig), nullptr, kConfigGraphs, crds, false);
    }
    void SetInputText(CRecord* part, u32 i, const char* text)
    {
        LStr t(text);
        SetArrayItem(part, nullptr, kPartInputs, i, &t, false);
    }

private:
    static CRecord* NewSet() { return NewRecord(FindRecordClass(kFamilyYTVX, kKindTVXS)); }

    CRecordRoot mHolder;
};

// A simulation context over fresh PHYS and FNCS records.
class TestContext {
public:
    TestContext()
        : mPhys((RegisterDocumentRecordClasses(), NewPhysRecord())),
          mFncs(NewFncsRecord()),
          mContext(mPhys.Root(), mFncs.Root())
    {
    }

    CSimContext& Context() { return mContext; }

private:
    CRecordRoot mPhys;
    CRecordRoot mFncs;
    CSimContext mContext;
};

}  // namespace simtest

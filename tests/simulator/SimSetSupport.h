#pragma once

// Test helper: small sets built in memory for the simulator (the shared TestSet: parts with
// their input texts and parameters, wires), and a simulation context over PHYS and FNCS
// records of its own, so that graphs and modules can be built without an engine.

#include "document/CFncsRecords.h"
#include "document/CPhysRecords.h"
#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/CSetRecords.h"
#include "document/RecordClasses.h"
#include "simulator/CSimContext.h"
#include "tests/support/SimSets.h"

namespace simtest {

// The holder of a TestSet, made before the builder that works on its set.
struct TestSetHolder {
    TestSetHolder()
        : mHolder((RegisterDocumentRecordClasses(),
                   NewRecord(FindRecordClass(kFamilyYTVX, kKindTVXS))))
    {
    }
    CRecordRoot mHolder;
};

// A set (YTVX TVXS) in a holder of its own, with the builder's operations.
class TestSet : private TestSetHolder, public SimSetBuilder {
public:
    TestSet() : SimSetBuilder(mHolder.Root()) {}

    CRecordRoot& Holder() { return mHolder; }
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

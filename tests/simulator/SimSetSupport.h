#pragma once

// Test helper: a simulation context over PHYS and FNCS records of its own, so that graphs and
// modules can be built without an engine (their sets come from tests/support/SetBuilder.h).

#include "document/CFncsRecords.h"
#include "document/CPhysRecords.h"
#include "document/CRecordRoot.h"
#include "document/RecordClasses.h"
#include "simulator/CSimContext.h"

namespace simtest {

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

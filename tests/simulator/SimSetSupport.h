#pragma once

// Test helper: small sets built in memory for the simulator (the shared TestSet: parts with
// their input texts and parameters, wires), and a simulation context over PHYS and FNCS
// records of its own, so that graphs and modules can be built without an engine.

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
#include "tests/support/SetBuilder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace simtest {

// A set in a holder of its own, built with the shared set builder.
using testset::TestSet;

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

// Program recall through the state binds: collecting asks graph 0 only, applying reaches every
// bound module of both graphs, with 0 for a part the program has no value for.

#include "document/CProgRecords.h"
#include "document/CRecord.h"
#include "document/Programs.h"
#include "document/RecordClasses.h"
#include "simulator/CDspModule.h"
#include "simulator/CSimStateBinds.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A module whose whole state is one number, with a bind handler that reads or overwrites it and
// counts its calls, so the test can tell which modules were reached.
class BoundModule final : public CDspModule {
public:
    BoundModule(u32 partId, u32 state) : CDspModule(nullptr, partId), mState(state) {}
    bool IsScheduled() const override { return false; }

    static void OnBind(CDspModule* module, CSimBindMsg& msg)
    {
        // The downcast holds because this handler is only ever registered with BoundModule
        // objects.
        auto* m = static_cast<BoundModule*>(module);
        // A get adds the message's argument to the state, which shows that Collect's argument
        // arrives: 3 with 100 gives 103. Any other operation stores the value.
        if (msg.mOperation == CSimBindMsg::kGet)
            msg.mValue = m->mState + msg.mArgument;
        else
            m->mState = msg.mValue;
        m->mCalls++;
    }

    u32 mState;
    int mCalls = 0;
};

TEST(CSimStateBinds, CollectAsksGraphZeroAndApplySetsBothGraphs)
{
    RegisterDocumentRecordClasses();
    BoundModule a0(10, 3), a1(10, 3), b0(20, 7), twice(30, 1);
    CSimStateBinds binds;
    binds.Add(&a0, &BoundModule::OnBind, 10, 0);
    binds.Add(&a1, &BoundModule::OnBind, 10, 1);
    binds.Add(&b0, &BoundModule::OnBind, 20, 0);
    binds.Add(&twice, &BoundModule::OnBind, 30, 0);
    binds.Add(&twice, &BoundModule::OnBind, 31, 0);  // replaces the entry under 30
    // Five adds leave four entries: part 10 counts once per graph, while the second add of the
    // same module and handler moves it from 30 to 31.
    EXPECT_EQ(binds.Count(), 4u);

    CRecord* program = NewProgRecord();
    binds.Collect(program, 100);
    u32 v = 0;
    EXPECT_TRUE(GetProgParam(program, 10, &v));
    EXPECT_EQ(v, 103u);
    EXPECT_TRUE(GetProgParam(program, 20, &v));
    EXPECT_EQ(v, 107u);
    EXPECT_TRUE(GetProgParam(program, 31, &v));
    EXPECT_FALSE(GetProgParam(program, 30, &v));
    EXPECT_EQ(a1.mCalls, 0) << "graph 1 is not asked";

    // The new program holds a value for part 10 only, so b0 must drop from 7 to 0.
    DeleteRecord(program);
    program = NewProgRecord();
    SetProgParam(program, 10, 55);
    binds.Apply(program);
    EXPECT_EQ(a0.mState, 55u);
    EXPECT_EQ(a1.mState, 55u);
    EXPECT_EQ(b0.mState, 0u) << "no value in the program";
    // A null program acts like one without values: a0 goes from 55 to 0.
    binds.Apply(nullptr);
    EXPECT_EQ(a0.mState, 0u);

    binds.Remove(&a1, &BoundModule::OnBind);
    // The program still holds 55 for part 10, so 9 survives only if a1 is really unbound.
    a1.mState = 9;
    binds.Apply(program);
    EXPECT_EQ(a1.mState, 9u);
    DeleteRecord(program);
}

}  // namespace

// The function-switch listeners: which registration hears a change of an output state, how
// registrations replace each other, and callbacks that remove registrations while they run.

#include "PrefTestSupport.h"

#include "document/CFncsRecords.h"
#include "document/CFnugListeners.h"
#include "document/RunStateRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace chunktest;

namespace {

struct Heard {
    std::string who;
    u8 state;
    bool operator==(const Heard&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Heard& h)
{
    return out << h.who << "=" << int(h.state);
}

// A module stand-in: records what it hears, and may run an action from its callback.
struct Listener {
    std::string name;
    std::vector<Heard>* log;
    std::function<void()> onCall;

    static void Callback(void* object, const u8* state)
    {
        auto* self = static_cast<Listener*>(object);
        self->log->push_back({self->name, *state});
        if (self->onCall)
            self->onCall();
    }
    static void Other(void* object, const u8* state) { Callback(object, state); }
};

class CFnugListenersTest : public ChunkFixture {
protected:
    CFnugListenersTest()
    {
        // Rows of keys 10 (three switches) and 20 (two switches).
        for (auto [key, count] : {std::pair<u32, u32>{10, 3}, {20, 2}}) {
            CRecord* row = New(kFamilyYTVX, kKindFNUG);
            SetU32Field(row, nullptr, kFncsUnitKey, key, false);
            SetU8s(row, kFncsUnitInputs, std::vector<u8>(count, 0));
            SetU8s(row, kFncsUnitOutputs, std::vector<u8>(count, 0));
            Append(mFncs.Root(), kFncsUnits, row);
        }
    }
    CRecord* Row(u32 i) { return GetListItem(mFncs.Root(), kFncsUnits, i); }
    void SetOutput(u32 row, u32 index, u8 state)
    {
        SetArrayItem(Row(row), nullptr, kFncsUnitOutputs, index, &state, false);
    }
    Listener Make(const char* name) { return Listener{name, &mLog, nullptr}; }

    rectest::Holder mFncs{NewFncsRecord()};
    std::vector<Heard> mLog;
};

TEST_F(CFnugListenersTest, AnOutputChangeReachesTheRegistrationOfItsKeyAndIndex)
{
    CFnugListeners listeners(mFncs.Root());
    Listener a = Make("a"), b = Make("b"), c = Make("c");
    listeners.Add(&a, &Listener::Callback, 10, 1);
    listeners.Add(&b, &Listener::Callback, 20, 0);
    listeners.Add(&c, &Listener::Callback, 10, 0);
    SetOutput(0, 1, 1);
    SetOutput(0, 2, 1); // nobody at (10, 2)
    SetOutput(1, 0, 5); // any non-zero state is on
    SetOutput(0, 1, 0);
    EXPECT_EQ(mLog, (std::vector<Heard>{{"a", 1}, {"b", 1}, {"a", 0}}));
    // Inputs are no outputs.
    mLog.clear();
    listeners.SetInput(10, 1, 1);
    EXPECT_TRUE(mLog.empty());
    EXPECT_EQ(static_cast<const u8*>(GetArrayData(Row(0), kFncsUnitInputs))[1], 1);
    u8 state = 9;
    EXPECT_TRUE(listeners.GetOutput(20, 0, &state));
    EXPECT_EQ(state, 1);
}

TEST_F(CFnugListenersTest, RegisteringAgainMovesTheRegistration)
{
    CFnugListeners listeners(mFncs.Root());
    Listener a = Make("a");
    listeners.Add(&a, &Listener::Callback, 10, 0);
    listeners.Add(&a, &Listener::Callback, 20, 1);
    listeners.Add(&a, &Listener::Other, 10, 2); // another callback is another registration
    EXPECT_EQ(listeners.Count(), 2u);
    SetOutput(0, 0, 1);
    SetOutput(1, 1, 1);
    SetOutput(0, 2, 1);
    EXPECT_EQ(mLog, (std::vector<Heard>{{"a", 1}, {"a", 1}}));
    listeners.Remove(&a, &Listener::Callback);
    listeners.Remove(&a, &Listener::Callback); // not there any more: nothing
    EXPECT_EQ(listeners.Count(), 1u);
}

TEST_F(CFnugListenersTest, OnlyTheLastRegistrationOfAnIndexIsCalled)
{
    CFnugListeners listeners(mFncs.Root());
    Listener a = Make("a"), b = Make("b");
    listeners.Add(&a, &Listener::Callback, 10, 1);
    listeners.Add(&b, &Listener::Callback, 10, 1);
    SetOutput(0, 1, 1);
    EXPECT_EQ(mLog, (std::vector<Heard>{{"b", 1}}));
}

TEST_F(CFnugListenersTest, ArrayEditsOfTheOutputsAreHeard)
{
    CFnugListeners listeners(mFncs.Root());
    Listener l0 = Make("0"), l1 = Make("1"), l2 = Make("2"), l3 = Make("3"), other = Make("other");
    listeners.Add(&l2, &Listener::Callback, 10, 2);
    listeners.Add(&l0, &Listener::Callback, 10, 0);
    listeners.Add(&l3, &Listener::Callback, 10, 3);
    listeners.Add(&l1, &Listener::Callback, 10, 1);
    listeners.Add(&other, &Listener::Callback, 20, 0);
    // A whole new array: every index of the key, in index order; beyond the outputs reads off.
    const u8 states[] = {1, 0, 1};
    SetArrayField(Row(0), nullptr, kFncsUnitOutputs, states, 3, false);
    EXPECT_EQ(mLog, (std::vector<Heard>{{"0", 1}, {"1", 0}, {"2", 1}, {"3", 0}}));
    // An inserted output: the index it landed at.
    mLog.clear();
    const u8 on = 1;
    InsertArrayItem(Row(0), nullptr, kFncsUnitOutputs, 3, &on);
    EXPECT_EQ(mLog, (std::vector<Heard>{{"3", 1}}));
}

TEST_F(CFnugListenersTest, ACallbackMayRemoveRegistrationsWhileItRuns)
{
    auto listeners = std::make_unique<CFnugListeners>(mFncs.Root());
    Listener l0 = Make("0"), l1 = Make("1"), l2 = Make("2");
    // 0 removes itself and 1; 2 still hears the change, 1 does not.
    l0.onCall = [&] {
        listeners->Remove(&l0, &Listener::Callback);
        listeners->Remove(&l1, &Listener::Callback);
    };
    listeners->Add(&l0, &Listener::Callback, 10, 0);
    listeners->Add(&l1, &Listener::Callback, 10, 1);
    listeners->Add(&l2, &Listener::Callback, 10, 2);
    const u8 states[] = {1, 1, 1};
    SetArrayField(Row(0), nullptr, kFncsUnitOutputs, states, 3, false);
    EXPECT_EQ(mLog, (std::vector<Heard>{{"0", 1}, {"2", 1}}));
    EXPECT_EQ(listeners->Count(), 1u);

    // Gone with the registry: later changes reach nobody.
    listeners.reset();
    mLog.clear();
    SetOutput(0, 2, 0);
    EXPECT_TRUE(mLog.empty());
}

} // namespace

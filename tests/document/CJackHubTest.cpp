// The jack hub against a small device model whose patch cables connect output pins to input
// pins: what the scan finds and reports, its pacing by the PHYS counters, sources and sinks
// that come and go or change their pins, program values, and callbacks that change the
// registrations while they run.

#include "PrefTestSupport.h"

#include "document/CJackHub.h"
#include "document/CPhysRecords.h"
#include "document/CProgRecords.h"
#include "document/RunStateRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace chunktest;

namespace {

constexpr u32 kPins = 8;

struct Call {
    std::string sink;
    u32 reason;
    std::string source; // "-" for none
    bool operator==(const Call&) const = default;
};

using Calls = std::vector<Call>;

std::ostream& operator<<(std::ostream& out, const Call& c)
{
    return out << c.sink << ":" << c.reason << ":" << c.source;
}

// A jack output module stand-in.
struct Jack {
    std::string name;
};

// A jack input module stand-in: logs its calls and may run an action from its callback.
struct Input {
    std::string name;
    std::vector<Call>* log;
    std::function<void()> onCall;

    static void Callback(void* object, u32 reason, void* source)
    {
        auto* self = static_cast<Input*>(object);
        self->log->push_back(
            {self->name, reason, source ? static_cast<Jack*>(source)->name : std::string("-")});
        if (self->onCall)
            self->onCall();
    }
};

IoAssign Pin(u8 pin, u8 kind = 1)
{
    IoAssign assign;
    assign.mKind = kind;
    assign.mUnit = 0;
    assign.mPin = pin;
    return assign;
}

class CJackHubTest : public ChunkFixture {
protected:
    CRecord* Phys() { return mPhys.Root(); }
    CRecord* Unit() { return GetListItem(Phys(), kPhysUnits, 0); }

    // The device's one IO unit appears (a PHYS insertion: a scan step).
    void PlugUnit()
    {
        CRecord* unit = New(kFamilyYTVX, kKindPHUN);
        SetU8s(unit, kPhysUnitDigitalIns, std::vector<u8>(kPins, 0));
        SetU8s(unit, kPhysUnitDigitalOuts, std::vector<u8>(kPins, 0));
        Append(Phys(), kPhysUnits, unit);
    }
    // The device reads its outputs, sets its inputs through the cables, and reports a new
    // cycle of input values (a change of PHYS field 1: a scan step).
    void Tick()
    {
        std::vector<u8> ins(kPins, 0);
        for (auto [out, in] : mCables)
            if (Output(out))
                ins[in] = 1;
        for (u32 i = 0; i < kPins; ++i)
            SetArrayItem(Unit(), nullptr, kPhysUnitDigitalIns, i, &ins[i], false);
        u32 cycle = GetU32Field(Phys(), kPhysScanCounter) + 1;
        SetU32Field(Phys(), nullptr, kPhysScanCounter, cycle, false);
        SetU32Field(Phys(), nullptr, kPhysInputCounter, cycle, false);
    }
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            Tick();
    }
    u8 Output(u32 pin)
    {
        return static_cast<const u8*>(GetArrayData(Unit(), kPhysUnitDigitalOuts))[pin];
    }
    std::string Outputs()
    {
        std::string text;
        for (u32 i = 0; i < kPins; ++i)
            text += char('0' + Output(i));
        return text;
    }
    Input MakeInput(const char* name) { return Input{name, &mLog, nullptr}; }

    rectest::Holder mPhys{NewPhysRecord()};
    std::vector<std::pair<u32, u32>> mCables; // output pin -> input pin
    std::vector<Call> mLog;
};

TEST_F(CJackHubTest, TheScanFindsWhichOutputFeedsWhichInput)
{
    CJackHub hub(Phys());
    Jack out0{"out0"}, out1{"out1"}, unassigned{"unassigned"};
    Input in5 = MakeInput("in5"), in6 = MakeInput("in6"), loose = MakeInput("loose");
    hub.AddSource(&out0, 100, 0, Pin(0));
    hub.AddSource(&out1, 101, 0, Pin(1));
    hub.AddSource(&unassigned, 102, 0, Pin(3, 0)); // not assigned: drives nothing
    hub.AddSink(&in5, 200, 0, &Input::Callback, Pin(5));
    hub.AddSink(&in6, 201, 0, &Input::Callback, Pin(6));
    hub.AddSink(&loose, 202, 0, &Input::Callback, Pin(0, 0)); // not assigned: reads off
    mLog.clear();
    mCables = {{1, 5}, {0, 6}};

    PlugUnit(); // the first step drives the first source
    EXPECT_EQ(Outputs(), "10000000");
    Tick();
    EXPECT_EQ(Outputs(), "01000000");
    EXPECT_TRUE(mLog.empty()); // told only when the cycle over all sources ends
    Tick();
    EXPECT_EQ(Outputs(), "00000000"); // the unassigned source's turn
    Tick();
    EXPECT_EQ(mLog, (Calls{{"in5", kJackConnect, "out1"}, {"in6", kJackConnect, "out0"}}));
    EXPECT_EQ(Outputs(), "10000000");

    // Nothing changed: nothing to tell.
    mLog.clear();
    Ticks(6);
    EXPECT_TRUE(mLog.empty());

    // A cable pulled out: the input is told it has no source any more.
    mCables = {{1, 5}};
    Ticks(3);
    EXPECT_EQ(mLog, (Calls{{"in6", kJackConnect, "-"}}));

    // An input moved to another pin reads that pin from then on.
    mLog.clear();
    hub.AddSink(&in5, 200, 0, &Input::Callback, Pin(7));
    EXPECT_EQ(hub.SinkCount(), 3u);
    mCables = {{0, 7}};
    Ticks(4); // the scan restarted: a step to drive, then a whole cycle
    EXPECT_EQ(mLog, (Calls{{"in5", kJackConnect, "out0"}}));
}

TEST_F(CJackHubTest, AStepWaitsUntilTheInputValuesCatchUp)
{
    CJackHub hub(Phys());
    Jack out0{"out0"}, out1{"out1"};
    hub.AddSource(&out0, 100, 0, Pin(0));
    hub.AddSource(&out1, 101, 0, Pin(1));
    PlugUnit();
    EXPECT_EQ(Outputs(), "10000000"); // field 0 (1) noted
    SetU32Field(Phys(), nullptr, kPhysScanCounter, 5, false);
    SetU32Field(Phys(), nullptr, kPhysInputCounter, 1, false); // caught up with 1: a step
    EXPECT_EQ(Outputs(), "01000000");                          // field 0 (5) noted
    SetU32Field(Phys(), nullptr, kPhysInputCounter, 3, false); // behind 5: no step
    EXPECT_EQ(Outputs(), "01000000");
    SetU32Field(Phys(), nullptr, kPhysInputCounter, 5, false);
    EXPECT_EQ(Outputs(), "10000000");
}

TEST_F(CJackHubTest, InputsOfTheSecondGraphAreFoundThroughTheirGraphsOutputs)
{
    CJackHub hub(Phys());
    // One output part and one input part, each with a module in both graphs.
    Jack out0{"out0"}, out1{"out1"};
    Input in0 = MakeInput("in0"), in1 = MakeInput("in1");
    hub.AddSource(&out0, 100, 0, Pin(2));
    hub.AddSource(&out1, 100, 1, Pin(2));
    hub.AddSink(&in0, 200, 0, &Input::Callback, Pin(5));
    hub.AddSink(&in1, 200, 1, &Input::Callback, Pin(5));
    mLog.clear();
    mCables = {{2, 5}};
    PlugUnit();
    Ticks(2);
    EXPECT_EQ(mLog, (Calls{{"in0", kJackConnect, "out0"}, {"in1", kJackConnect, "out1"}}));
}

TEST_F(CJackHubTest, ASourceThatGoesIsLetGoOfByEverySink)
{
    CJackHub hub(Phys());
    Jack out0{"out0"}, out1{"out1"};
    Input in5 = MakeInput("in5"), in6 = MakeInput("in6");
    hub.AddSink(&in5, 200, 0, &Input::Callback, Pin(5));
    hub.AddSink(&in6, 201, 0, &Input::Callback, Pin(6));
    hub.AddSource(&out0, 100, 0, Pin(0));
    hub.AddSource(&out1, 101, 0, Pin(1));
    // A new registration also tells every sink: one may still hold an object at that address.
    EXPECT_EQ(mLog, (Calls{{"in5", kJackSourceGone, "out0"},
                                       {"in6", kJackSourceGone, "out0"},
                                       {"in5", kJackSourceGone, "out1"},
                                       {"in6", kJackSourceGone, "out1"}}));
    mCables = {{1, 5}};
    PlugUnit();
    Ticks(2);
    mLog.clear();

    hub.RemoveSource(&out1);
    EXPECT_EQ(hub.SourceCount(), 1u);
    EXPECT_EQ(mLog,
              (Calls{{"in5", kJackSourceGone, "out1"}, {"in6", kJackSourceGone, "out1"}}));
    // The binding went with it: no further report of no source.
    mLog.clear();
    Ticks(3);
    EXPECT_TRUE(mLog.empty());

    hub.AddSource(&out1, 101, 0, Pin(1));
    hub.AddSource(&out1, 101, 0, Pin(1)); // registered once
    EXPECT_EQ(hub.SourceCount(), 2u);
    mLog.clear();
    Ticks(3);
    EXPECT_EQ(mLog, (Calls{{"in5", kJackConnect, "out1"}}));
}

TEST_F(CJackHubTest, AProgramValueNamesTheSourceOfEachGraph)
{
    CJackHub hub(Phys());
    Jack out0{"out0"}, out1{"out1"}, later{"later"};
    Input in0 = MakeInput("in0"), in1 = MakeInput("in1"), other = MakeInput("other");
    hub.AddSource(&out0, 101, 0, Pin(0));
    hub.AddSource(&out1, 101, 1, Pin(0));
    hub.AddSink(&in0, 200, 0, &Input::Callback, Pin(5));
    hub.AddSink(&in1, 200, 1, &Input::Callback, Pin(5));
    hub.AddSink(&other, 201, 0, &Input::Callback, Pin(6));
    mLog.clear();

    preftest::RecordPtr value(New(kFamilyYTVX, kKindPRPR));
    SetU32Field(value.get(), nullptr, kProgValuePart, 200, false);
    SetU32Field(value.get(), nullptr, kProgValueValue, 101, false);
    hub.ApplyProgramValue(value.get());
    EXPECT_EQ(mLog, (Calls{{"in0", kJackConnect, "out0"}, {"in1", kJackConnect, "out1"}}));

    mLog.clear();
    SetU32Field(value.get(), nullptr, kProgValueValue, 999, false); // no such output
    hub.ApplyProgramValue(value.get());
    EXPECT_EQ(mLog, (Calls{{"in0", kJackConnect, "-"}, {"in1", kJackConnect, "-"}}));

    mLog.clear();
    hub.ApplyProgramValue(nullptr);
    hub.ApplyProgramValue(Phys()); // not a program value
    EXPECT_TRUE(mLog.empty());

    hub.AddSource(&later, 101, 0, Pin(1));
    EXPECT_EQ(hub.FindSource(101, 0), &later); // the last registered
    EXPECT_EQ(hub.FindSource(101, 1), &out1);
    EXPECT_EQ(hub.FindSource(101, 2), nullptr);
}

TEST_F(CJackHubTest, ASinkMayRemoveSinksFromItsCallback)
{
    CJackHub hub(Phys());
    Jack out{"out"};
    Input a = MakeInput("a"), b = MakeInput("b"), c = MakeInput("c"), d = MakeInput("d");
    // a removes itself and b and registers d; c is still told, b and d are not.
    a.onCall = [&] {
        hub.RemoveSink(&a, &Input::Callback);
        hub.RemoveSink(&b, &Input::Callback);
        hub.AddSink(&d, 203, 0, &Input::Callback, Pin(7));
    };
    hub.AddSink(&a, 200, 0, &Input::Callback, Pin(4));
    hub.AddSink(&b, 201, 0, &Input::Callback, Pin(5));
    hub.AddSink(&c, 202, 0, &Input::Callback, Pin(6));
    hub.RemoveSource(&out);
    EXPECT_EQ(mLog, (Calls{{"a", kJackSourceGone, "out"}, {"c", kJackSourceGone, "out"}}));
    EXPECT_EQ(hub.SinkCount(), 2u);

    // At the end of a cycle as well: c removes itself and d.
    hub.AddSource(&out, 100, 0, Pin(0));
    c.onCall = [&] {
        hub.RemoveSink(&c, &Input::Callback);
        hub.RemoveSink(&d, &Input::Callback);
    };
    mCables = {{0, 6}, {0, 7}};
    PlugUnit();
    mLog.clear();
    Tick();
    EXPECT_EQ(mLog, (Calls{{"c", kJackConnect, "out"}}));
    EXPECT_EQ(hub.SinkCount(), 0u);
}

TEST_F(CJackHubTest, ANoticeOfItsOwnPinWritesStartsNoFurtherStep)
{
    // A device model that answers every output write at once with new input values.
    struct Eager {
        static void OnChange(void* context, CRecordChange* change)
        {
            auto* phys = static_cast<CRecord*>(context);
            if (change->mField == kPhysUnitDigitalOuts && change->mRecord != phys)
                SetU32Field(phys, nullptr, kPhysInputCounter,
                            GetU32Field(phys, kPhysInputCounter) + 100, false);
        }
    };
    CJackHub hub(Phys());
    mPhys.AddListener(Phys(), &Eager::OnChange);
    Jack out0{"out0"}, out1{"out1"};
    hub.AddSource(&out0, 100, 0, Pin(0));
    hub.AddSource(&out1, 101, 0, Pin(1));
    PlugUnit();
    EXPECT_EQ(Outputs(), "10000000"); // one step, not a scan running on by itself
    mPhys.RemoveListener(Phys(), &Eager::OnChange);
}

TEST_F(CJackHubTest, AHubThatIsGoneHearsNoMoreNotices)
{
    auto hub = std::make_unique<CJackHub>(Phys());
    Jack out{"out"};
    hub->AddSource(&out, 100, 0, Pin(0));
    hub.reset();
    PlugUnit();
    EXPECT_EQ(Outputs(), "00000000");
}

} // namespace

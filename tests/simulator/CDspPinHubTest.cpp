// The pin hub: which registrations a PHYS change, a virtual pin or a program value reaches, and
// that a removed module is reached by none of them.

#include "document/CPhysRecords.h"
#include "document/CProgRecords.h"
#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/RecordClasses.h"
#include "simulator/CDspModule.h"
#include "simulator/CDspPinHub.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace {

// A module that logs the messages it receives.
class LogModule final : public CDspModule {
public:
    // Program values find the module by partId. Without a name, its log entries begin with that
    // number.
    LogModule(u32 partId, std::vector<std::string>* log, const char* name = nullptr)
        : CDspModule(nullptr, partId), mLog(log), mName(name ? name : std::to_string(partId))
    {
    }
    bool IsScheduled() const override { return false; }

    // Writes a message as name:kind/state/value1/value2, the floats with the six decimals of
    // std::to_string, so a pin going to 1 logs "1:0/1/0.000000/0.000000" for part 1. The cast
    // requires that this callback is only ever registered together with a LogModule.
    static void OnPin(CDspModule* module, const CDspPinMsg& msg)
    {
        auto* m = static_cast<LogModule*>(module);
        m->mLog->push_back(m->mName + ":" + std::to_string(msg.mKind) + "/" +
                           std::to_string(msg.mState) + "/" + std::to_string(msg.mValue1) +
                           "/" + std::to_string(msg.mValue2));
        // Logging comes first, so the call that removes the module is still recorded. The removal
        // happens while the hub is in the middle of calling its listeners.
        if (m->mHub && m->mRemoveSelf)
            m->mHub->RemoveInputListener(m, &OnPin);
    }

    // Not owned. The modules of a test share one log, so the order of its entries is the order of
    // the calls across modules.
    std::vector<std::string>* mLog;
    std::string mName;
    CDspPinHub* mHub = nullptr;
    bool mRemoveSelf = false;
};

// As used in these tests, kind 0 means not assigned, 1 and 2 both address a device pin, and 3 and
// 4 both address a virtual pin.
IoAssign Pin(u8 kind, u8 unit, u8 pin)
{
    IoAssign a;
    a.mKind = kind;
    a.mUnit = unit;
    a.mPin = pin;
    return a;
}

class PinHubTest : public ::testing::Test {
protected:
    // The comma expression registers the record classes before NewPhysRecord needs them; the
    // constructor body would be too late. mPhys must stay declared ahead of mHub, since the hub is
    // built on its root and has to be destroyed before it.
    PinHubTest() : mPhys((RegisterDocumentRecordClasses(), NewPhysRecord())), mHub(mPhys.Root()) {}

    // Appends IO units with 8 digital inputs and outputs and 4 analogue pins each.
    void AddUnits(u32 n)
    {
        for (u32 u = 0; u < n; u++) {
            CRecord* unit = NewRecord(FindRecordClass(kFamilyYTVX, kKindPHUN));
            const u8 zeros[8] = {};
            // Pin p sends first[p] and second[p]. The second array is shorter on purpose: pins 2
            // and 3 have no second value.
            const f32 first[4] = {0.1f, 0.2f, 0.3f, 0.4f};
            const f32 second[2] = {0.5f, 0.6f};
            SetArrayRaw(unit, kPhysUnitDigitalIns, zeros, 8);
            SetArrayRaw(unit, kPhysUnitDigitalOuts, zeros, 8);
            SetArrayRaw(unit, kPhysUnitAnalogFirst, first, 4);
            SetArrayRaw(unit, kPhysUnitAnalogSecond, second, 2);
            // Inserting at the present count appends, so the unit added as number u is the one
            // Unit(u) returns.
            InsertListRecord(mPhys.Root(), nullptr, kPhysUnits,
                             GetListCount(mPhys.Root(), kPhysUnits), unit);
        }
    }
    CRecord* Unit(u32 u) { return GetListItem(mPhys.Root(), kPhysUnits, u); }
    void SetIn(u32 u, u32 pin, u8 state)
    {
        // The write goes to the document and not to the hub. The listeners must have been called
        // by the time it returns, because the tests read the log straight afterwards.
        SetArrayItem(Unit(u), nullptr, kPhysUnitDigitalIns, pin, &state, false);
    }
    // Makes a program value for a part. The field takes raw 32 bits, so a float has to go through
    // bit_cast first. The fixture keeps the record and deletes it at the end of the test.
    CRecord* Value(u32 partId, u32 value)
    {
        CRecord* v = NewRecord(FindRecordClass(kFamilyYTVX, kKindPRPR));
        SetU32Field(v, nullptr, kProgValuePart, partId, false);
        SetU32Field(v, nullptr, kProgValueValue, value, false);
        mValues.push_back(v);
        return v;
    }
    ~PinHubTest() override
    {
        for (CRecord* v : mValues)
            DeleteRecord(v);
    }

    CRecordRoot mPhys;
    CDspPinHub mHub;
    std::vector<std::string> mLog;
    std::vector<CRecord*> mValues;
};

TEST_F(PinHubTest, DigitalChangesReachTheListenersOfTheirPinOnly)
{
    AddUnits(2);
    LogModule a(1, &mLog), b(2, &mLog), c(3, &mLog);
    mHub.AddInputListener(&a, &LogModule::OnPin, Pin(1, 1, 3));
    mHub.AddInputListener(&b, &LogModule::OnPin, Pin(2, 0, 3));
    mHub.AddInputListener(&c, &LogModule::OnPin, Pin(1, 0, 7));
    // The stored byte 5 is reported, and read back below, as state 1: listeners see on or off, not
    // the byte itself.
    SetIn(1, 3, 5);
    // The same pin number on unit 0 reaches b and not a, so the unit is part of what selects a
    // listener.
    SetIn(0, 3, 1);
    SetIn(0, 3, 0);
    EXPECT_EQ(mLog, (std::vector<std::string>{"1:0/1/0.000000/0.000000", "2:0/1/0.000000/0.000000",
                                              "2:0/0/0.000000/0.000000"}));
    EXPECT_EQ(mHub.ReadInputPin(Pin(1, 1, 3)), 1);
    EXPECT_EQ(mHub.ReadInputPin(Pin(2, 0, 3)), 0);
    EXPECT_EQ(mHub.ReadInputPin(Pin(1, 5, 3)), 0) << "no such unit";
    EXPECT_EQ(mHub.ReadInputPin(Pin(1, 0, 200)), 0) << "no such pin";
    EXPECT_EQ(mHub.ReadInputPin(Pin(0, 1, 3)), 0) << "not assigned";

    // A whole new array of unit 1 reaches unit 1's listeners, never the last pin of unit 0
    // (whose key is one below unit 1's first).
    mLog.clear();
    LogModule d(4, &mLog);
    mHub.AddInputListener(&d, &LogModule::OnPin, Pin(1, 0, 255));
    const u8 all[8] = {1, 1, 1, 1, 0, 0, 0, 0};
    // Only pin 3 has a listener on unit 1, hence one message. It comes although that pin already
    // read as 1, so writing the whole array reports a pin without comparing its old state.
    SetArrayField(Unit(1), nullptr, kPhysUnitDigitalIns, all, 8, false);
    EXPECT_EQ(mLog, (std::vector<std::string>{"1:0/1/0.000000/0.000000"}));
}

TEST_F(PinHubTest, VirtualPinsStoreTheirValueAndCallTheirListeners)
{
    LogModule a(1, &mLog);
    mHub.SetVirtualPin(2, 1, 1);  // nobody listens: not stored
    EXPECT_EQ(mHub.ReadInputPin(Pin(3, 2, 1)), 0);
    mHub.AddInputListener(&a, &LogModule::OnPin, Pin(4, 2, 1));
    // Now that a listens, the value is stored. It was registered as kind 4 and is read as kind 3,
    // which name the same virtual pin.
    mHub.SetVirtualPin(2, 1, 1);
    EXPECT_EQ(mHub.ReadInputPin(Pin(3, 2, 1)), 1);
    // Pin 0 of that unit has no listener, so the log keeps its single entry.
    mHub.SetVirtualPin(2, 0, 1);
    EXPECT_EQ(mLog, (std::vector<std::string>{"1:0/1/0.000000/0.000000"}));
}

TEST_F(PinHubTest, AnalogueValuesGoOutWhenTheInputCounterMoves)
{
    AddUnits(1);
    LogModule a(1, &mLog), b(2, &mLog), c(3, &mLog);
    mHub.AddAnalogListener(&a, &LogModule::OnPin, Pin(1, 0, 1));
    mHub.AddAnalogListener(&b, &LogModule::OnPin, Pin(1, 0, 3));  // no second value: 0
    mHub.AddAnalogListener(&c, &LogModule::OnPin, Pin(1, 0, 9));  // beyond the pins
    // Changing the counter is what sends the values: pin 1 goes out as 0.2 and 0.6, pin 3 as 0.4
    // and 0. Listener c gets no call at all, since pin 9 does not exist.
    SetU32Field(mPhys.Root(), nullptr, kPhysInputCounter, 1, false);
    EXPECT_EQ(mLog, (std::vector<std::string>{"1:0/0/0.200000/0.600000",
                                              "2:0/0/0.400000/0.000000"}));
}

TEST_F(PinHubTest, ProgramValuesReachOnlyThePartsListenersInListOrder)
{
    AddUnits(1);
    LogModule general(7, &mLog, "general"), pin(7, &mLog, "pin"), analog(7, &mLog, "analog"),
        other(8, &mLog, "other");
    // Registered in the reverse of the expected order, so the log proves that the general list is
    // called first, then the pins, then the analogue list, whatever came in first.
    mHub.AddAnalogListener(&analog, &LogModule::OnPin, Pin(1, 0, 0));
    mHub.AddInputListener(&pin, &LogModule::OnPin, Pin(1, 0, 2));
    mHub.AddInputListener(&general, &LogModule::OnPin, Pin(0, 0, 0));
    mHub.AddInputListener(&other, &LogModule::OnPin, Pin(0, 0, 0));
    mHub.ApplyProgramValue(Value(7, std::bit_cast<u32>(0.25f)));
    mHub.ApplyProgramValue(Value(99, 1));  // nobody has part 99
    // Kind 2 marks a program value. The bits of 0.25 are not zero, which gives state 1, and both
    // float values carry 0.25.
    const std::string msg = ":2/1/0.250000/0.250000";
    EXPECT_EQ(mLog, (std::vector<std::string>{"general" + msg, "pin" + msg, "analog" + msg}));
}

TEST_F(PinHubTest, ARemovedModuleIsNeverCalledAgainWhereverItWasRegistered)
{
    AddUnits(1);
    auto* gone = new LogModule(5, &mLog);
    mHub.AddInputListener(gone, &LogModule::OnPin, Pin(0, 0, 0));
    mHub.AddAnalogListener(gone, &LogModule::OnPin, Pin(0, 0, 0));
    mHub.RemoveInputListener(gone, &LogModule::OnPin);
    mHub.RemoveAnalogListener(gone, &LogModule::OnPin);
    // The module must have left both lists by now, because registering it gave the hub a plain
    // pointer.
    delete gone;
    // The program value would reach a leftover entry in either list, and the counter change after
    // it one in the analogue list.
    mHub.ApplyProgramValue(Value(5, 1));
    SetU32Field(mPhys.Root(), nullptr, kPhysInputCounter, 2, false);
    EXPECT_TRUE(mLog.empty());

    // Moving from the general list to a pin leaves nothing behind in the general list.
    LogModule moved(6, &mLog);
    mHub.AddInputListener(&moved, &LogModule::OnPin, Pin(0, 0, 0));
    mHub.AddInputListener(&moved, &LogModule::OnPin, Pin(1, 0, 1));
    mHub.ApplyProgramValue(Value(6, 0));
    // A leftover entry in the general list would have logged the value a second time.
    EXPECT_EQ(mLog.size(), 1u);
}

TEST_F(PinHubTest, AListenerThatRemovesItselfDuringACallDoesNotStopTheOthers)
{
    AddUnits(1);
    LogModule a(1, &mLog), b(2, &mLog), c(3, &mLog);
    a.mHub = &mHub;
    a.mRemoveSelf = true;
    mHub.AddInputListener(&a, &LogModule::OnPin, Pin(1, 0, 4));  // the pin's only listener
    mHub.AddInputListener(&b, &LogModule::OnPin, Pin(1, 0, 5));
    mHub.AddInputListener(&c, &LogModule::OnPin, Pin(1, 0, 4));
    // This leaves a alone on pin 4, so its removal of itself empties that pin's listeners during
    // the call.
    mHub.RemoveInputListener(&c, &LogModule::OnPin);
    mHub.ApplyProgramValue(Value(1, 1));
    mHub.ApplyProgramValue(Value(2, 1));
    SetIn(0, 4, 1);  // a has gone
    // One entry comes from a and one from b; the change of pin 4 adds none.
    EXPECT_EQ(mLog.size(), 2u);
}

}  // namespace

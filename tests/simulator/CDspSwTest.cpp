#include "simulator/CDspSw.h"

#include "DspTestSupport.h"
#include "SimModuleRig.h"

#include "document/CSwGrpExclusive.h"
#include "simulator/CDspRandom.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

// A switch ignores a press that comes within 50 ms of its last input change (and of its
// construction). Waiting makes the next press count; nothing here measures time.
void WaitPastDebounce()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

IoAssign Pin(uint8_t kind, uint8_t unit, uint8_t pin)
{
    return {kind, unit, pin};
}

}  // namespace

TEST(CDspSwitchState, APressTogglesOnlyFiftyMillisecondsAfterTheLastInputChange)
{
    struct Step {
        uint8_t input;
        LTicks now;
        bool toggled;
        uint8_t state;
    };
    const Step steps[] = {
        {1, 1049, false, 0},  // 49 ms after the start: bounce
        {0, 1200, false, 0},  // a release never toggles
        {1, 1250, true, 1},   // 50 ms after the release
        {1, 1400, false, 1},  // the same input again changes nothing, not even the time
        {0, 1420, false, 1},
        {1, 1430, false, 1},  // 10 ms after the release
        {0, 1440, false, 1},
        {1, 1490, true, 0},   // 50 ms after the last change
        {0, 1700, false, 0},
        {1, 1701, false, 0},
    };
    CDspSwitchState s;
    s.mTime = 1000;
    for (const Step& step : steps) {
        EXPECT_EQ(s.Input(step.input, step.now), step.toggled) << "at " << step.now;
        EXPECT_EQ(s.mState, step.state) << "at " << step.now;
        EXPECT_EQ(s.mLastInput, step.input);
    }
    EXPECT_EQ(s.mTime, 1701u);

    // Tick counts wrap: the difference counts.
    CDspSwitchState w;
    w.mTime = 0xFFFFFFE0u;
    EXPECT_FALSE(w.Input(1, 0x00000010u));  // 48 ms later
    EXPECT_FALSE(w.Input(0, 0x00000020u));
    EXPECT_TRUE(w.Input(1, 0x00000052u));   // 50 ms later
}

TEST(CDspSw, APressTogglesWhichInputIsRoutedAndShownOnTheOutputPin)
{
    SimRig rig;
    const uint32_t unit = rig.AddUnit();
    CDspRandom offSource(&rig.Graph(0), 1, 11);
    CDspRandom onSource(&rig.Graph(0), 2, 12);
    CDspSw sw(&rig.Graph(0), 3);
    sw.InputPort(CDspSw::kOff)->SetSource(&offSource, 0);
    sw.InputPort(CDspSw::kOn)->SetSource(&onSource, 0);
    sw.Setup(false, Pin(1, uint8_t(unit), 0), Pin(1, uint8_t(unit), 4));
    EXPECT_FALSE(sw.IsScheduled());

    // Off: only OFF is wired, and COM is OFF's source output itself, whatever index is asked.
    EXPECT_EQ(sw.WiredInput(CDspSw::kOff), sw.InputPort(CDspSw::kOff));
    EXPECT_EQ(sw.WiredInput(CDspSw::kOn), nullptr);
    EXPECT_EQ(sw.OutputPort(0), offSource.OutputPort(0));
    EXPECT_EQ(sw.OutputPort(3), offSource.OutputPort(0));
    EXPECT_EQ(rig.DigitalOut(unit, 4), 0);

    WaitPastDebounce();
    rig.SetDigitalIn(unit, 0, 1);
    EXPECT_EQ(sw.Switch().mState, 1);
    EXPECT_EQ(rig.mNotices, 1);
    EXPECT_EQ(rig.DigitalOut(unit, 4), 1);
    EXPECT_EQ(sw.WiredInput(CDspSw::kOff), nullptr);
    EXPECT_EQ(sw.WiredInput(CDspSw::kOn), sw.InputPort(CDspSw::kOn));
    EXPECT_EQ(sw.OutputPort(0), onSource.OutputPort(0));

    rig.SetDigitalIn(unit, 0, 0);  // the release changes nothing
    EXPECT_EQ(sw.Switch().mState, 1);
    EXPECT_EQ(rig.mNotices, 1);

    // An unconnected selected input: COM designates its constant.
    sw.InputPort(CDspSw::kOn)->SetSource(nullptr, 0);
    sw.InputPort(CDspSw::kOn)->SetConstant(0.7f);
    ASSERT_NE(sw.OutputPort(0), nullptr);
    EXPECT_EQ(sw.OutputPort(0)->Vector(0), sw.InputPort(CDspSw::kOn)->ConstantVector(0));
    EXPECT_EQ(Lane(*sw.OutputPort(0)->Vector(0), 2), 0.7f);
}

TEST(CDspSw, ProgramValuesAndRecallSetTheStateWithoutDebounce)
{
    SimRig rig;
    const uint32_t unit = rig.AddUnit();
    CDspSw sw(&rig.Graph(0), 8);
    sw.Setup(true, Pin(1, uint8_t(unit), 0), Pin(1, uint8_t(unit), 1));

    rig.ApplyProgramValue(8, 5);  // non-zero: on
    EXPECT_EQ(sw.Switch().mState, 1);
    EXPECT_EQ(rig.DigitalOut(unit, 1), 1);
    EXPECT_EQ(rig.mNotices, 1);
    rig.ApplyProgramValue(8, 1);  // unchanged: no rewiring
    EXPECT_EQ(rig.mNotices, 1);
    rig.ApplyProgramValue(9, 0);  // another part
    EXPECT_EQ(sw.Switch().mState, 1);

    uint32_t value = 0;
    ASSERT_TRUE(rig.Collect(8, 0, &value));
    EXPECT_EQ(value, 1u);
    rig.Recall({{8, 0}});
    EXPECT_EQ(sw.Switch().mState, 0);
    EXPECT_EQ(rig.DigitalOut(unit, 1), 0);
    EXPECT_EQ(rig.mNotices, 2);
    ASSERT_TRUE(rig.Collect(8, 0, &value));
    EXPECT_EQ(value, 0u);
}

TEST(CDspSw, ExclusiveGroupsTurnTheOtherMembersOffOthersMakeThemFollowTheirInputs)
{
    // Members 5, 7, 9 on pins 5, 7, 9 of unit 0. The group tells the others flag 'amlt' != 0:
    // in an exclusive group (1) they switch off, otherwise (0) each takes the state of its own
    // input pin.
    for (uint8_t amlt : {0, 1}) {
        SimRig rig;
        SwitchGroupSet set;
        set.AddGroup(amlt, 1, {5, 7, 9});
        rig.Graph(0).SwitchGroups().Bind(set.Record());
        const uint32_t unit = rig.AddUnit(10);
        rig.SetDigitalIn(unit, 9, 1);  // 9's input is held before 9 listens
        std::unique_ptr<CDspSw> sw[3];
        const uint8_t ids[3] = {5, 7, 9};
        for (int i = 0; i < 3; i++) {
            sw[i] = std::make_unique<CDspSw>(&rig.Graph(0), ids[i]);
            sw[i]->Setup(false, Pin(1, uint8_t(unit), ids[i]), Pin(0, 0, 0));
        }
        EXPECT_EQ(rig.Graph(0).SwitchGroups().Count(), 3u);
        rig.ApplyProgramValue(5, 1);  // 5 on, without the group
        EXPECT_EQ(sw[0]->Switch().mState, 1);
        WaitPastDebounce();
        rig.mNotices = 0;

        rig.SetDigitalIn(unit, 7, 1);  // 7 pressed
        EXPECT_EQ(sw[1]->Switch().mState, 1) << "amlt " << int(amlt);
        EXPECT_EQ(sw[0]->Switch().mState, 0) << "amlt " << int(amlt);
        EXPECT_EQ(sw[2]->Switch().mState, amlt ? 0 : 1) << "amlt " << int(amlt);
        EXPECT_EQ(rig.mNotices, amlt ? 2 : 3);
    }
}

TEST(CDspSw, AGroupThatMustKeepOneMemberOnRefusesToTurnItOff)
{
    SimRig rig;
    SwitchGroupSet set;
    set.AddGroup(1, 1, {4, 6});
    set.AddGroup(0, 0, {4, 8});  // not all may be off
    rig.Graph(0).SwitchGroups().Bind(set.Record());
    const uint32_t unit = rig.AddUnit();
    CDspSw a(&rig.Graph(0), 4);
    a.Setup(false, Pin(1, uint8_t(unit), 0), Pin(1, uint8_t(unit), 2));
    CDspSw b(&rig.Graph(0), 6);
    b.Setup(false, Pin(1, uint8_t(unit), 1), Pin(1, uint8_t(unit), 3));
    WaitPastDebounce();

    rig.SetDigitalIn(unit, 0, 1);
    rig.SetDigitalIn(unit, 0, 0);
    EXPECT_EQ(a.Switch().mState, 1);
    EXPECT_EQ(rig.mNotices, 1);
    WaitPastDebounce();
    rig.SetDigitalIn(unit, 0, 1);  // would toggle off: refused
    EXPECT_EQ(a.Switch().mState, 1);
    EXPECT_EQ(rig.DigitalOut(unit, 2), 1);
    EXPECT_EQ(rig.mNotices, 1);

    // b is only in the group that may be all off.
    rig.SetDigitalIn(unit, 1, 1);
    rig.SetDigitalIn(unit, 1, 0);
    EXPECT_EQ(b.Switch().mState, 1);
    WaitPastDebounce();
    rig.SetDigitalIn(unit, 1, 1);
    EXPECT_EQ(b.Switch().mState, 0);
    EXPECT_EQ(rig.DigitalOut(unit, 3), 0);
}

TEST(CDspSw, OnlySwitchesOnDeviceOrVirtualPinsJoinGroupsAndADestroyedOneLeavesEverything)
{
    SimRig rig;
    const uint8_t kinds[] = {0, 1, 2, 3, 4};
    std::unique_ptr<CDspSw> sw[5];
    for (uint32_t i = 0; i < 5; i++) {
        sw[i] = std::make_unique<CDspSw>(&rig.Graph(0), 20 + i);
        sw[i]->Setup(true, Pin(kinds[i], 0, uint8_t(i)), Pin(0, 0, 0));
        sw[i]->Setup(true, Pin(kinds[i], 0, uint8_t(i)), Pin(0, 0, 0));  // again: once
    }
    EXPECT_EQ(rig.Graph(0).SwitchGroups().Count(), 2u);  // types 1 and 3
    EXPECT_EQ(rig.Context().StateBinds().Count(), 5u);

    for (auto& s : sw)
        s.reset();
    EXPECT_EQ(rig.Graph(0).SwitchGroups().Count(), 0u);
    EXPECT_EQ(rig.Context().StateBinds().Count(), 0u);
    // No listener is left to call (the address sanitizer would see a dead one).
    rig.ApplyProgramValue(20, 1);
    rig.ApplyProgramValue(23, 1);
}

TEST(CDspSw, ALoopOfSwitchesWithoutASourceCarriesAConstant)
{
    // a's ON is fed by b's COM and b's ON by a's COM: asking for COM must end.
    SimRig rig;
    CDspSw a(&rig.Graph(0), 1);
    CDspSw b(&rig.Graph(0), 2);
    a.InputPort(CDspSw::kOn)->SetSource(&b, 0);
    b.InputPort(CDspSw::kOn)->SetSource(&a, 0);
    a.Setup(false, Pin(0, 0, 0), Pin(0, 0, 0));
    b.Setup(false, Pin(0, 0, 0), Pin(0, 0, 0));
    rig.ApplyProgramValue(1, 1);
    rig.ApplyProgramValue(2, 1);
    ASSERT_EQ(a.Switch().mState, 1);
    ASSERT_EQ(b.Switch().mState, 1);
    ASSERT_NE(a.OutputPort(0), nullptr);
    EXPECT_EQ(a.OutputPort(0)->Vector(0), a.InputPort(CDspSw::kOn)->ConstantVector(0));
    EXPECT_EQ(b.OutputPort(0)->Vector(0), b.InputPort(CDspSw::kOn)->ConstantVector(0));
}

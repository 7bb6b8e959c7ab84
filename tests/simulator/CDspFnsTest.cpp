/*
 * Checks the two paths of a function switch: a digital input pin sets one input byte in a row of
 * the switch states, and one output byte of that row drives a digital output pin. FnsRig supplies
 * the row and keeps a pointer to it, so the tests can read the inputs and change the outputs
 * directly after it joined the list.
 */
#include "simulator/CDspFns.h"

#include "SimModuleRig.h"

#include "document/RunStateRecords.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kFnus = 0x2001;

// The function-switch states hold one row for kFnus with three inputs and three outputs; the
// producer of these states would fill them as the device does.
struct FnsRig {
    SimRig rig;
    uint32_t unit = rig.AddUnit();
    CRecord* row = nullptr;

    FnsRig()
    {
        row = NewRecord(FindRecordClass(kFamilyYTVX, kKindFNUG));
        EXPECT_NE(row, nullptr);
        const uint8_t inputs[3] = {0, 0, 0};
        // Only output 1 starts on, so a pin that shows it differs from the idle 0.
        const uint8_t outputs[3] = {0, 1, 0};
        SetU32Field(row, nullptr, kFncsUnitKey, kFnus, false);
        SetArrayRaw(row, kFncsUnitInputs, inputs, 3);
        SetArrayRaw(row, kFncsUnitOutputs, outputs, 3);
        EXPECT_TRUE(InsertListRecord(rig.Fncs(), nullptr, kFncsUnits, 0, row));
    }
    uint8_t Input(uint32_t index)
    {
        return static_cast<const uint8_t*>(GetArrayData(row, kFncsUnitInputs))[index];
    }
    void SetOutput(uint32_t index, uint8_t state)
    {
        SetArrayItem(row, nullptr, kFncsUnitOutputs, index, &state, false);
    }
};

}  // namespace

TEST(CDspFns, CarriesItsPinToTheSwitchInputAndTheSwitchOutputToItsPin)
{
    FnsRig f;
    CDspFns fns(&f.rig.Graph(0), 70);
    // Pin 0 feeds input 1 and output 1 feeds pin 5; pin numbers and switch index differ, so a
    // mix-up would show.
    fns.Setup({1, uint8_t(f.unit), 0}, {1, uint8_t(f.unit), 5}, kFnus, 1);
    EXPECT_FALSE(fns.IsScheduled());
    EXPECT_EQ(f.rig.DigitalOut(f.unit, 5), 1) << "the output state shown at once";

    f.rig.SetDigitalIn(f.unit, 0, 1);
    EXPECT_EQ(f.Input(1), 1);
    EXPECT_EQ(f.Input(0), 0);
    f.rig.SetDigitalIn(f.unit, 0, 0);
    EXPECT_EQ(f.Input(1), 0);

    f.SetOutput(1, 0);
    EXPECT_EQ(f.rig.DigitalOut(f.unit, 5), 0);
    f.SetOutput(2, 1);  // another switch's output
    EXPECT_EQ(f.rig.DigitalOut(f.unit, 5), 0);
    f.SetOutput(1, 1);
    EXPECT_EQ(f.rig.DigitalOut(f.unit, 5), 1);
    EXPECT_EQ(f.rig.mNotices, 0) << "a function switch routes nothing";
}

TEST(CDspFns, OnlyGraphZeroServesThePinsAndAMissingRowWritesNothing)
{
    FnsRig f;
    CDspFns graph1(&f.rig.Graph(1), 70);
    graph1.Setup({1, uint8_t(f.unit), 0}, {1, uint8_t(f.unit), 5}, kFnus, 1);
    EXPECT_EQ(f.rig.Context().FnugListeners().Count(), 0u);
    EXPECT_EQ(f.rig.DigitalOut(f.unit, 5), 0);
    f.rig.SetDigitalIn(f.unit, 0, 1);
    EXPECT_EQ(f.Input(1), 0);

    // Pin 6 is raised first, so that writing 0 for the missing row would be noticed.
    SetPhysOutPin(f.rig.Phys(), f.unit, 6, 1);
    {
        CDspFns unknown(&f.rig.Graph(0), 71);
        unknown.Setup({1, uint8_t(f.unit), 1}, {1, uint8_t(f.unit), 6}, kFnus + 1, 0);
        EXPECT_EQ(f.rig.DigitalOut(f.unit, 6), 1);
        // The module listens even though no row has its key, and its destruction must remove that
        // listener.
        EXPECT_EQ(f.rig.Context().FnugListeners().Count(), 1u);
    }
    EXPECT_EQ(f.rig.Context().FnugListeners().Count(), 0u);
    // These last changes have no expectation: a registration left behind would call into the
    // destroyed module.
    f.rig.SetDigitalIn(f.unit, 1, 1);  // nobody listens any more
    f.SetOutput(0, 1);
}

/*
 * Checks how ports pass signals by address: an input port holds a slot that points either at its
 * own constant or at a source's vector, so a reader sees new values without wiring again. The port
 * types are tested alone first, then the output module, whose input is read from outside through
 * the same slot. An index past the only vector gives null.
 */
#include "simulator/CDspModule.h"
#include "simulator/CDspOutput.h"

#include "DspTestSupport.h"

#include <gtest/gtest.h>

TEST(CDspModule, AnInputReadsItsConstantUntilItsSlotDesignatesASourceVector)
{
    CDspInPort port(0.25f);
    EXPECT_EQ(port.VectorCount(), 1u);
    EXPECT_EQ(Lane(port.Value(), 3), 0.25f);

    // Changing the constant is seen at once: Value reads through the pointer.
    *port.ConstantVector(0) = Lanes(1, 2, 3, 4);
    EXPECT_EQ(Lane(port.Value(), 2), 3.0f);

    CDspOutPort source;
    source.mVector = Splat(7.0f);
    *port.SourceSlot(0) = source.Vector(0);  // wiring is one pointer store
    EXPECT_EQ(Lane(port.Value(), 0), 7.0f);
    // The slot holds the address of the source's vector, so rewriting that vector is enough to
    // change what the input reads.
    source.mVector = Splat(8.0f);
    EXPECT_EQ(Lane(port.Value(), 0), 8.0f);

    *port.SourceSlot(0) = port.ConstantVector(0);  // and so is unwiring
    // The constant kept the lanes written above while the source was wired, so lane 0 reads 1 and
    // not the 0.25 from construction.
    EXPECT_EQ(Lane(port.Value(), 0), 1.0f);

    EXPECT_EQ(port.ConstantVector(1), nullptr);
    EXPECT_EQ(port.SourceSlot(1), nullptr);
    EXPECT_EQ(source.VectorCount(), 1u);
    EXPECT_EQ(source.Vector(1), nullptr);
}

TEST(CDspModule, AStatePortDesignatesAVectorKeptElsewhere)
{
    CDspVec keyboardGate = Lanes(1, 0, 1, 0);
    CDspStatePort port(&keyboardGate);
    EXPECT_EQ(port.VectorCount(), 1u);
    EXPECT_EQ(port.Vector(0), &keyboardGate);
    EXPECT_EQ(port.Vector(1), nullptr);
    CDspOutPort* asOutput = &port;  // what OutputPort hands the wiring
    EXPECT_EQ(asOutput->Vector(0), &keyboardGate);
}

TEST(CDspModule, TheOutputModuleHasOneInputAtZeroAndIsNotScheduled)
{
    CDspOutput out(nullptr, 42);
    EXPECT_EQ(out.PartId(), 42u);
    EXPECT_EQ(out.Owner(), nullptr);
    EXPECT_FALSE(out.IsScheduled());
    EXPECT_EQ(out.InputCount(), 1u);
    EXPECT_EQ(out.OutputCount(), 0u);
    EXPECT_EQ(out.OutputPort(0), nullptr);
    EXPECT_EQ(out.InputPort(1), nullptr);
    ASSERT_NE(out.InputPort(0), nullptr);
    EXPECT_EQ(out.WiredInput(0), out.InputPort(0));
    EXPECT_EQ(Lane(out.InputPort(0)->Value(), 0), 0.0f);

    // The engine sums what SourceSlot (0) of input 0 designates.
    const CDspVec** outputReference = out.InputPort(0)->SourceSlot(0);
    const CDspVec audio = Lanes(0.1f, 0.2f, 0.3f, 0.4f);
    *outputReference = &audio;
    // Neither call may touch the wiring: lane 3 still reads 0.4 through the slot.
    out.Process();
    out.Reset();
    EXPECT_EQ(Lane(**outputReference, 3), 0.4f);

    out.SetCost(0.5f);
    EXPECT_EQ(out.Cost(), 0.5f);
}

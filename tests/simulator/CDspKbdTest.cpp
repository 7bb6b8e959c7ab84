/*
 * Checks that a keyboard module computes nothing itself: its three outputs point at the pitch,
 * gate and velocity vectors of its graph, so a value set there shows without a Process call.
 */
#include "simulator/CDspKbd.h"

#include "DspTestSupport.h"
#include "SimModuleRig.h"

#include <gtest/gtest.h>

TEST(CDspKbd, OutputsDesignateTheKeyboardVectorsOfItsGraph)
{
    SimRig rig;
    CDspKbd kbd0(&rig.Graph(0), 1);
    CDspKbd kbd1(&rig.Graph(1), 1);
    EXPECT_FALSE(kbd0.IsScheduled());
    EXPECT_EQ(kbd0.InputCount(), 0u);
    EXPECT_EQ(kbd0.OutputCount(), 3u);
    EXPECT_EQ(kbd0.OutputPort(3), nullptr);
    EXPECT_EQ(kbd0.OutputPort(CDspKbd::kCv)->Vector(0), rig.Graph(0).PitchVector());
    EXPECT_EQ(kbd0.OutputPort(CDspKbd::kGate)->Vector(0), rig.Graph(0).GateVector());
    EXPECT_EQ(kbd0.OutputPort(CDspKbd::kVelo)->Vector(0), rig.Graph(0).VelocityVector());

    // What the note handling writes is what the outputs carry, lane by lane and per graph.
    rig.Graph(0).SetLane(2, 0.25f, 1.0f, 0.75f);
    // Both graphs use lane 2 but with different pitch and velocity, so a module reading the wrong
    // graph's vectors would fail below.
    rig.Graph(1).SetLane(2, -1.0f, 1.0f, 0.5f);
    EXPECT_EQ(OutLane(kbd0, CDspKbd::kCv, 2), 0.25f);
    EXPECT_EQ(OutLane(kbd0, CDspKbd::kGate, 2), 1.0f);
    EXPECT_EQ(OutLane(kbd0, CDspKbd::kVelo, 2), 0.75f);
    EXPECT_EQ(OutLane(kbd0, CDspKbd::kGate, 1), 0.0f);
    EXPECT_EQ(OutLane(kbd1, CDspKbd::kCv, 2), -1.0f);
    EXPECT_EQ(OutLane(kbd1, CDspKbd::kVelo, 2), 0.5f);
}

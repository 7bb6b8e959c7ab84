/*
 * Checks on one Process() call that each lane is its audio times the cube of its control voltage:
 * 0.8 at CV 0.5 gives 0.8 x 0.125 = 0.1.
 */
#include "simulator/CDspVca.h"

#include "DspTestSupport.h"

#include <gtest/gtest.h>

TEST(CDspVca, GainIsTheCubeOfTheControlVoltage)
{
    CDspVca vca(nullptr, 1);
    const CDspVec audio = Lanes(0.3f, 0.3f, 0.8f, 1.0f);
    const CDspVec cv = Lanes(1.0f, -1.0f, 0.5f, 0.0f);
    Connect(vca, CDspVca::kAudio, audio);
    Connect(vca, CDspVca::kCv, cv);
    vca.Process();
    EXPECT_EQ(OutLane(vca, 0, 0), 0.3f);
    EXPECT_EQ(OutLane(vca, 0, 1), -0.3f);  // CV -1 inverts
    EXPECT_EQ(OutLane(vca, 0, 2), 0.1f);
    EXPECT_EQ(OutLane(vca, 0, 3), 0.0f);
}

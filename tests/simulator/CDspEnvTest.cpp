#include "simulator/CDspEnv.h"

#include "DspTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The charging factor of one tick through resistance r with capacitance c.
double Alpha(double r, double c)
{
    return 1.0 / (r * c * kSampleRate + 1.0);
}

struct EnvRig {
    CDspEnv env{nullptr, 1};
    CDspVec gate = Splat(1.0f);
    CDspVec a;
    CDspVec d = Splat(1000.0f);
    CDspVec s = Splat(0.5f);
    CDspVec r = Splat(2200.0f);

    explicit EnvRig(const float attack[4])
    {
        a = Load(attack);
        Connect(env, CDspEnv::kGate, gate);
        Connect(env, CDspEnv::kA, a);
        Connect(env, CDspEnv::kD, d);
        Connect(env, CDspEnv::kS, s);
        Connect(env, CDspEnv::kR, r);
    }
};

}  // namespace

TEST(CDspEnv, AttackReachesOneAtTheClosedFormSampleThenDecaysToSustain)
{
    // Charging towards 1.6 from 0: y[n] = 1.6 (1 - (1 - alpha)^n) reaches 1 at the first n with
    // (1 - alpha)^n <= 0.375. The resistances keep that n clear of a rounding boundary.
    const float attack[4] = {100.0f, 470.0f, 4700.0f, 10000.0f};
    const double c = 10e-6;  // the constructor's capacitance
    EnvRig rig(attack);
    int reached[4] = {0, 0, 0, 0};
    for (int n = 1; n <= 5000; n++) {
        rig.env.Process();
        for (uint32_t l = 0; l < 4; l++) {
            const float y = OutLane(rig.env, 0, l);
            if (reached[l] == 0 && y == 1.0f)
                reached[l] = n;
            if (reached[l] == 0) {
                ASSERT_NEAR(y, 1.6 * (1 - std::pow(1 - Alpha(attack[l], c), n)), 2e-5) << l;
            }
        }
    }
    for (uint32_t l = 0; l < 4; l++) {
        const double exact = std::log(0.375) / std::log(1 - Alpha(attack[l], c));
        EXPECT_EQ(reached[l], int(std::ceil(exact))) << "A " << attack[l] << ": " << exact;
    }

    // Then towards S through D: y = S + (1 - S)(1 - alpha_D)^m, m ticks after the attack.
    for (uint32_t l = 0; l < 4; l++) {
        const int m = 5000 - reached[l];
        const double want = 0.5 + 0.5 * std::pow(1 - Alpha(1000, c), m);
        EXPECT_NEAR(OutLane(rig.env, 0, l), want, 1e-4) << l;
    }
}

TEST(CDspEnv, ReleaseFallsThroughRAndANewGateRestartsTheAttackFromThere)
{
    const float attack[4] = {100.0f, 100.0f, 100.0f, 100.0f};
    EnvRig rig(attack);
    for (int n = 0; n < 20000; n++)
        rig.env.Process();
    const float sustained = OutLane(rig.env, 0, 0);
    EXPECT_NEAR(sustained, 0.5f, 1e-4);

    rig.gate = Lanes(0.0f, -1.0f, 0.0f, 0.0f);  // GATE > 0 is the gate
    for (int m = 1; m <= 1000; m++) {
        rig.env.Process();
        const double want = sustained * std::pow(1 - Alpha(2200, 10e-6), m);
        ASSERT_NEAR(OutLane(rig.env, 0, 1), want, 1e-5) << m;
    }
    const float released = OutLane(rig.env, 0, 0);

    // The attack flag went with the gate: the next gate charges towards 1.6 again.
    rig.gate = Splat(1.0f);
    rig.env.Process();
    EXPECT_NEAR(OutLane(rig.env, 0, 0), released + (1.6 - released) * Alpha(100, 10e-6), 1e-6);
    float peak = 0;
    for (int n = 0; n < 200; n++) {
        rig.env.Process();
        peak = std::max(peak, OutLane(rig.env, 0, 0));
    }
    EXPECT_EQ(peak, 1.0f);
    EXPECT_LT(OutLane(rig.env, 0, 0), 1.0f);  // and decays towards S again

    rig.env.Reset();
    EXPECT_EQ(OutLane(rig.env, 0, 0), 0.0f);
    rig.env.Process();  // the attack starts again from 0
    EXPECT_NEAR(OutLane(rig.env, 0, 0), 1.6 * Alpha(100, 10e-6), 1e-6);
}

TEST(CDspEnv, TheCapacitanceScalesEveryTimeConstant)
{
    const float attack[4] = {470.0f, 470.0f, 470.0f, 470.0f};
    EnvRig rig(attack);
    rig.env.SetCapacitance(1e-6f);
    int reached = 0;
    for (int n = 1; n <= 1000 && reached == 0; n++) {
        rig.env.Process();
        if (OutLane(rig.env, 0, 0) == 1.0f)
            reached = n;
    }
    EXPECT_EQ(reached, int(std::ceil(std::log(0.375) / std::log(1 - Alpha(470, 1e-6)))));
}

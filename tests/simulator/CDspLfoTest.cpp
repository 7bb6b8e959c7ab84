#include "simulator/CDspLfo.h"

#include "DspTestSupport.h"

#include "foundation/SSList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace {

// The engine's side: its shared module states and its frame counter.
struct LfoRig {
    SSList states;
    uint32_t frame = 0;
    CDspVec rate = Splat(441.0f);  // 100 frames per cycle
    CDspVec duty = Splat(0.25f);

    std::unique_ptr<CDspLfo> Make(uint32_t partId)
    {
        auto lfo = std::make_unique<CDspLfo>(nullptr, partId, states, &frame);
        Connect(*lfo, CDspLfo::kRate, rate);
        Connect(*lfo, CDspLfo::kDuty, duty);
        return lfo;
    }
};

float Tri(CDspLfo& lfo)
{
    return OutLane(lfo, CDspLfoState::kTri, 2);
}

}  // namespace

TEST(CDspLfo, ModulesOfOnePartInBothGraphsStepTheSharedPhaseOncePerFrame)
{
    LfoRig rig;
    auto graph0 = rig.Make(7);
    auto graph1 = rig.Make(7);
    auto other = rig.Make(8);
    ASSERT_NE(graph0->State(), nullptr);
    EXPECT_EQ(graph0->State(), graph1->State());
    EXPECT_NE(graph0->State(), other->State());
    EXPECT_EQ(graph0->OutputPort(2), graph1->OutputPort(2));
    EXPECT_EQ(graph0->OutputPort(3), nullptr);

    for (uint32_t n = 1; n <= 20; n++) {
        rig.frame++;
        graph1->Process();  // whichever runs first steps
        graph0->Process();
        graph1->Process();
        other->Process();
    }
    // 20 steps of 441 / 44100: phase 0.2, rising for a quarter period: 2 x 0.2 / 0.25 - 1.
    EXPECT_NEAR(graph0->State()->mPhase, 0.2f, 1e-6);
    EXPECT_NEAR(Tri(*graph0), 0.6f, 1e-5);
    EXPECT_NEAR(Tri(*other), 0.6f, 1e-5);

    graph0.reset();
    graph1.reset();
    other.reset();
    EXPECT_TRUE(rig.states.IsEmpty());  // the last module of a part releases its state
}

TEST(CDspLfo, TriangleRectangleAndRandomFollowTheDutyCycle)
{
    LfoRig rig;
    // Only lane 0 of the inputs counts: all voices share the oscillator.
    rig.rate = Lanes(441.0f, 0.0f, 1e6f, kNaN);
    auto lfo = rig.Make(1);
    std::set<float> randoms;
    float lastRandom = OutLane(*lfo, CDspLfoState::kRnd, 0);
    for (uint32_t n = 1; n <= 1000; n++) {
        rig.frame++;
        lfo->Process();
        const double ph = double(lfo->State()->mPhase);
        const double want = ph < 0.25 ? 2 * ph / 0.25 - 1 : 1 - 2 * (ph - 0.25) / 0.75;
        ASSERT_NEAR(Tri(*lfo), want, 1e-5) << n;
        ASSERT_EQ(OutLane(*lfo, CDspLfoState::kRect, 1), ph < 0.25 ? 1.0f : -1.0f) << n;
        const float rnd = OutLane(*lfo, CDspLfoState::kRnd, 3);
        EXPECT_EQ(OutLane(*lfo, CDspLfoState::kRnd, 0), rnd);
        ASSERT_GE(rnd, -1.0f);
        ASSERT_LT(rnd, 1.0f);
        if (rnd != lastRandom) {
            // A new random value comes with each new cycle, when the phase wrapped.
            EXPECT_LT(ph, 0.011) << n;
            randoms.insert(rnd);
        }
        lastRandom = rnd;
    }
    EXPECT_GE(randoms.size(), 9u);  // 10 cycles
}

TEST(CDspLfo, ANonFiniteRateRestartsThePhaseInsteadOfLeavingItNaN)
{
    LfoRig rig;
    auto lfo = rig.Make(1);
    for (float bad : {kInf, kNaN, -kInf}) {
        rig.rate = Splat(bad);
        rig.frame++;
        lfo->Process();
        EXPECT_EQ(lfo->State()->mPhase, 0.0f) << bad;
        rig.rate = Splat(441.0f);
        for (int n = 0; n < 10; n++) {
            rig.frame++;
            lfo->Process();
        }
        EXPECT_NEAR(lfo->State()->mPhase, 0.1f, 1e-6) << bad;
        EXPECT_TRUE(std::isfinite(Tri(*lfo))) << bad;
    }
}

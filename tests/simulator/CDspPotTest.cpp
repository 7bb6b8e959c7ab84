#include "simulator/CDspPot.h"

#include "DspTestSupport.h"
#include "SimModuleRig.h"

#include "foundation/LMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace {

constexpr uint32_t kPart = 31;

// A pot on analogue pin 2 of IO unit 0. The pin hub hands a pot the second value of its pin.
struct PotRig {
    SimRig rig;
    uint32_t unit = rig.AddUnit();
    std::unique_ptr<CDspPot> pot;

    explicit PotRig(CDspPotConfig config, uint32_t graph = 0)
    {
        config.mAnalogIn = {1, uint8_t(unit), 2};
        pot = std::make_unique<CDspPot>(&rig.Graph(graph), kPart);
        pot->Setup(config);
    }
    void Turn(float knob) { rig.SetAnalog(unit, 2, 0.0f, knob); }
    float Out(uint32_t lane = 0) { return OutLane(*pot, CDspPot::kOut, lane); }
    void Ticks(int n)
    {
        for (int i = 0; i < n; i++)
            pot->Process();
    }
};

CDspPotConfig Config(uint32_t taper, uint32_t divisions, float vmin, float vmax,
                     bool interpolate = false, bool program = false)
{
    CDspPotConfig c;
    c.mTaper = taper;
    c.mDivisions = divisions;
    c.mMin = vmin;
    c.mMax = vmax;
    c.mInterpolate = interpolate;
    c.mProgram = program;
    return c;
}

}  // namespace

TEST(CDspPot, TapersShapeTheKnobPositionBeforeTheRange)
{
    // Expected: vmin + (vmax - vmin) x shape(knob), with the shapes B v, A15 v^3, A25 v^2,
    // C15 1 - (1 - v)^3, C25 1 - (1 - v)^2.
    struct Case {
        uint32_t taper;
        float knob;
        double shaped;
    };
    const Case cases[] = {
        {kPotTaperB, 0.3f, 0.3},     {kPotTaperA15, 0.5f, 0.125}, {kPotTaperA25, 0.5f, 0.25},
        {kPotTaperC15, 0.5f, 0.875}, {kPotTaperC25, 0.5f, 0.75},  {kPotTaperA15, 0.2f, 0.008},
        {kPotTaperC25, 0.1f, 0.19},  {kPotTaperA25, 1.0f, 1.0},   {kPotTaperC15, 0.0f, 0.0},
        {7, 0.3f, 0.3},  // an unknown taper counts as B
    };
    for (const Case& c : cases) {
        PotRig p(Config(c.taper, 0, -1.0f, 3.0f));
        EXPECT_FALSE(p.pot->IsScheduled());
        p.Turn(c.knob);
        for (uint32_t lane = 0; lane < 4; lane++)
            EXPECT_NEAR(p.Out(lane), -1.0 + 4.0 * c.shaped, 1e-6)
                << "taper " << c.taper << " knob " << c.knob << " lane " << lane;
    }
}

TEST(CDspPot, DivisionsGiveEqualStepsFromVminToVmax)
{
    // Step i = min(floor(shaped x div), div - 1); out = i x (vmax - vmin) / max(1, div - 1)
    // + vmin.
    struct Case {
        uint32_t taper;
        uint32_t div;
        float vmin, vmax, knob, out;
    };
    const Case cases[] = {
        {kPotTaperB, 3, 0, 10, 0.2f, 0},  {kPotTaperB, 3, 0, 10, 0.5f, 5},
        {kPotTaperB, 3, 0, 10, 1.0f, 10}, {kPotTaperB, 3, 0, 10, 0.66f, 5},
        {kPotTaperB, 4, 0, 3, 0.3f, 1},   {kPotTaperB, 4, 0, 3, 0.99f, 3},
        {kPotTaperB, 2, 2, 4, 0.49f, 2},  {kPotTaperB, 2, 2, 4, 0.5f, 4},
        {kPotTaperB, 1, 2, 4, 0.9f, 2},   // one step: always vmin
        {kPotTaperA25, 4, 0, 3, 0.75f, 2},  // 0.5625 x 4 = 2.25
        {kPotTaperB, 3, 0, 10, 7.0f, 10},   // beyond the knob's end: the last step
        // Below the knob's start: the first step (an unsigned wrap would give the last).
        {kPotTaperB, 3, 0, 10, -0.1f, 0},
    };
    for (const Case& c : cases) {
        PotRig p(Config(c.taper, c.div, c.vmin, c.vmax, true));
        EXPECT_FALSE(p.pot->IsScheduled()) << "divisions switch the glide off";
        p.Turn(c.knob);
        EXPECT_FLOAT_EQ(p.Out(3), c.out) << "div " << c.div << " knob " << c.knob;
    }
}

TEST(CDspPot, InterpolationGlidesInEqualStepsOverTwoHundredFiftySixTicks)
{
    PotRig p(Config(kPotTaperB, 0, 0.0f, 1.0f, true));
    EXPECT_TRUE(p.pot->IsScheduled());
    p.Ticks(300);
    EXPECT_EQ(p.Out(), 0.0f);

    p.Turn(1.0f);
    EXPECT_EQ(p.Out(), 0.0f) << "the callback only sets the glide up";
    for (int k = 1; k <= 256; k++) {
        p.pot->Process();
        // Multiples of 1/256 are exact in f32.
        ASSERT_EQ(p.Out(k % 4), float(k) / 256.0f) << "tick " << k;
    }
    p.Ticks(10);
    EXPECT_EQ(p.Out(), 1.0f);

    // A change during a glide glides from where it is.
    p.Turn(0.0f);
    p.Ticks(128);
    p.Turn(1.0f);
    p.Ticks(256);
    EXPECT_NEAR(p.Out(), 1.0f, 1e-6);
}

TEST(CDspPot, TheGlideIsSetUpUnderTheEngineMutex)
{
    PotRig p(Config(kPotTaperB, 0, 0.0f, 1.0f, true));
    LMutex& mutex = p.rig.Context().Mutex();

    // The render thread holds the mutex for a block, as the engine's does, and steps the pot
    // in it; the knob moves (main thread) meanwhile. The glide must not change under the block.
    std::atomic<bool> locked{false};
    float seenInBlock = -1.0f;
    std::thread render([&] {
        LMutexLocker lock(mutex);
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        p.pot->Process();
        seenInBlock = p.Out();
    });
    while (!locked)
        std::this_thread::yield();
    p.Turn(1.0f);  // waits for the block to end
    render.join();
    EXPECT_EQ(seenInBlock, 0.0f);
    p.pot->Process();
    EXPECT_EQ(p.Out(), 1.0f / 256.0f);
}

TEST(CDspPot, AfterARecallSmallAnalogChangesAreIgnored)
{
    PotRig p(Config(kPotTaperB, 0, 0.0f, 10.0f, false, true));
    p.Turn(0.5f);
    EXPECT_FLOAT_EQ(p.Out(), 5.0f);

    p.rig.Recall({{kPart, std::bit_cast<uint32_t>(8.0f)}});
    EXPECT_FLOAT_EQ(p.Out(), 8.0f);
    p.Turn(0.53f);  // within 0.05 of the last reading 0.5
    EXPECT_FLOAT_EQ(p.Out(), 8.0f);
    p.Turn(0.46f);
    EXPECT_FLOAT_EQ(p.Out(), 8.0f);
    p.Turn(0.56f);  // beyond: the knob takes over
    EXPECT_FLOAT_EQ(p.Out(), 5.6f);
    p.Turn(0.57f);  // and from then on every reading counts
    EXPECT_FLOAT_EQ(p.Out(), 5.7f);

    // A recalled value is held to vmin ... vmax.
    p.rig.Recall({{kPart, std::bit_cast<uint32_t>(12.0f)}});
    EXPECT_FLOAT_EQ(p.Out(), 10.0f);
    p.rig.Recall({{kPart, std::bit_cast<uint32_t>(-3.0f)}});
    EXPECT_FLOAT_EQ(p.Out(), 0.0f);
}

TEST(CDspPot, AProgramValueSetsTheKnobAtOnce)
{
    PotRig p(Config(kPotTaperA25, 0, 0.0f, 2.0f));
    p.rig.ApplyProgramFloat(kPart, 0.5f);
    EXPECT_FLOAT_EQ(p.Out(), 0.5f);  // 2 x 0.5^2
    // It is the last reading too: the hysteresis is not armed by it.
    p.Turn(0.52f);
    EXPECT_FLOAT_EQ(p.Out(), 2.0f * 0.52f * 0.52f);
    p.rig.ApplyProgramFloat(kPart + 1, 0.9f);  // another part's value
    EXPECT_FLOAT_EQ(p.Out(), 2.0f * 0.52f * 0.52f);
}

TEST(CDspPot, AProgramStoresTheValueOrTheKnobPosition)
{
    // Argument 0 gives the output value, 1 the knob position through the inverse taper.
    struct Case {
        uint32_t taper;
        float knob;
    };
    const Case cases[] = {{kPotTaperB, 0.3f},   {kPotTaperA15, 0.5f}, {kPotTaperA25, 0.5f},
                          {kPotTaperC15, 0.5f}, {kPotTaperC25, 0.8f}};
    for (const Case& c : cases) {
        PotRig p(Config(c.taper, 0, 1.0f, 5.0f, false, true));
        p.Turn(c.knob);
        uint32_t value = 0;
        ASSERT_TRUE(p.rig.Collect(kPart, 0, &value));
        EXPECT_FLOAT_EQ(std::bit_cast<float>(value), p.Out()) << "taper " << c.taper;
        ASSERT_TRUE(p.rig.Collect(kPart, 1, &value));
        EXPECT_NEAR(std::bit_cast<float>(value), c.knob, 1e-5) << "taper " << c.taper;
    }
    // vmax = vmin: the knob position is 0.
    PotRig flat(Config(kPotTaperB, 0, 2.0f, 2.0f, false, true));
    uint32_t value = 1;
    ASSERT_TRUE(flat.rig.Collect(kPart, 1, &value));
    EXPECT_EQ(std::bit_cast<float>(value), 0.0f);
}

TEST(CDspPot, OnlyPotsWithPrgTakePartInProgramsAndOnlyGraphZeroIsCollected)
{
    PotRig off(Config(kPotTaperB, 0, 0.0f, 1.0f));
    EXPECT_EQ(off.rig.Context().StateBinds().Count(), 0u);

    PotRig graph1(Config(kPotTaperB, 0, 0.0f, 1.0f, false, true), 1);
    EXPECT_EQ(graph1.rig.Context().StateBinds().Count(), 1u);
    uint32_t value = 0;
    EXPECT_FALSE(graph1.rig.Collect(kPart, 0, &value));
    graph1.rig.Recall({{kPart, std::bit_cast<uint32_t>(0.25f)}});  // but it is recalled
    EXPECT_FLOAT_EQ(graph1.Out(), 0.25f);
}

TEST(CDspPot, ADestroyedPotIsNoLongerCalled)
{
    PotRig p(Config(kPotTaperB, 0, 0.0f, 1.0f, false, true));
    p.pot.reset();
    EXPECT_EQ(p.rig.Context().StateBinds().Count(), 0u);
    // Under the address sanitizer a call of the dead module would fail here.
    p.Turn(0.7f);
    p.rig.ApplyProgramFloat(kPart, 0.2f);
    p.rig.Recall({{kPart, 0}});

    // Also a pot whose analogue input is not assigned (the hub's general list).
    SimRig rig;
    auto pot = std::make_unique<CDspPot>(&rig.Graph(0), kPart);
    pot->Setup(Config(kPotTaperB, 0, 0.0f, 1.0f));
    rig.ApplyProgramFloat(kPart, 0.4f);
    EXPECT_FLOAT_EQ(OutLane(*pot, CDspPot::kOut, 0), 0.4f);
    pot.reset();
    rig.ApplyProgramFloat(kPart, 0.2f);
}

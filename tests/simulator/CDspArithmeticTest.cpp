#include "simulator/CDspArithmetic.h"

#include "DspTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One case per lane: the values of the module's inputs and the output expected (IEEE f32
// arithmetic of the module's formula; NaN matches any NaN, zeros must match in sign).
struct Case {
    const char* what;
    std::vector<float> in;
    float want;
};

// Runs the cases four at a time, one per lane, so that every lane is checked with different
// values in the others.
void ExpectCases(CDspModule& module, const std::vector<Case>& cases)
{
    const uint32_t inputs = module.InputCount();
    std::vector<CDspVec> vectors(inputs);
    for (size_t first = 0; first < cases.size(); first += 4) {
        for (uint32_t i = 0; i < inputs; i++) {
            for (uint32_t l = 0; l < 4; l++) {
                const Case& c = cases[(first + l) % cases.size()];
                ASSERT_EQ(c.in.size(), inputs) << c.what;
                SetLane(vectors[i], l, c.in[i]);
            }
            Connect(module, i, vectors[i]);
        }
        module.Process();
        for (uint32_t l = 0; l < 4; l++) {
            const Case& c = cases[(first + l) % cases.size()];
            EXPECT_TRUE(SameFloat(OutLane(module, 0, l), c.want))
                << c.what << " (lane " << l << "): " << OutLane(module, 0, l) << ", expected "
                << c.want;
        }
    }
}

}  // namespace

TEST(CDspArithmetic, TwoInputModulesFollowIeeeArithmeticOnEveryLane)
{
    CDspAdd add(nullptr, 1);
    ExpectCases(add, {
                         {"1 + 2", {1, 2}, 3},
                         {"inf + 1", {kInf, 1}, kInf},
                         {"inf + -inf", {kInf, -kInf}, kNaN},
                         {"NaN + 1", {kNaN, 1}, kNaN},
                         {"-0 + -0 starts from +0", {-0.0f, -0.0f}, 0.0f},
                         {"overflow", {3e38f, 3e38f}, kInf},
                     });
    CDspSub sub(nullptr, 2);
    ExpectCases(sub, {
                         {"3 - 1", {3, 1}, 2},
                         {"inf - inf", {kInf, kInf}, kNaN},
                         {"-inf - inf", {-kInf, kInf}, -kInf},
                         {"-0 - 0", {-0.0f, 0.0f}, -0.0f},
                         {"NaN - 0", {kNaN, 0}, kNaN},
                     });
    // min and max pass a1 on when either input is NaN, and a1 when both are equal zeros.
    CDspMin min(nullptr, 3);
    ExpectCases(min, {
                         {"min(1, 2)", {1, 2}, 1},
                         {"min(2, 1)", {2, 1}, 1},
                         {"min(-inf, 0)", {-kInf, 0}, -kInf},
                         {"min(NaN, 1)", {kNaN, 1}, 1},
                         {"min(1, NaN)", {1, kNaN}, kNaN},
                         {"min(-0, 0)", {-0.0f, 0.0f}, 0.0f},
                     });
    CDspMax max(nullptr, 4);
    ExpectCases(max, {
                         {"max(1, 2)", {1, 2}, 2},
                         {"max(inf, 0)", {kInf, 0}, kInf},
                         {"max(NaN, 1)", {kNaN, 1}, 1},
                         {"max(1, NaN)", {1, kNaN}, kNaN},
                     });
}

TEST(CDspArithmetic, OneInputModulesFollowTheirFormulasIncludingInfinitiesAndNaN)
{
    CDspRecip recip(nullptr, 1);
    ExpectCases(recip, {
                           {"1/4", {4}, 0.25f},
                           {"1/0", {0.0f}, kInf},
                           {"1/-0", {-0.0f}, -kInf},
                           {"1/inf", {kInf}, 0.0f},
                           {"1/-inf", {-kInf}, -0.0f},
                           {"1/NaN", {kNaN}, kNaN},
                       });
    CDspRound round(nullptr, 2);
    ExpectCases(round, {
                           {"2.5", {2.5f}, 2},
                           {"3.5", {3.5f}, 4},
                           {"-0.5 gives -0", {-0.5f}, -0.0f},
                           {"-1.5", {-1.5f}, -2},
                           {"just below a half", {0.49999997f}, 0},
                           {"beyond the exact integers", {8388609.0f}, 8388609.0f},
                           {"beyond i32", {1e10f}, 1e10f},
                           {"inf", {kInf}, kInf},
                           {"-inf", {-kInf}, -kInf},
                           {"NaN", {kNaN}, kNaN},
                       });
    CDspSign sign(nullptr, 3);  // range 1 without a parameter
    ExpectCases(sign, {
                          {"0.4 stays", {0.4f}, 0.4f},
                          {"0.5 folds", {0.5f}, -0.5f},
                          {"0.9 folds", {0.9f}, 0.9f - 1.0f},
                          {"-3 stays", {-3.0f}, -3.0f},
                          {"inf folds", {kInf}, kInf},
                          {"-inf stays", {-kInf}, -kInf},
                          {"NaN", {kNaN}, kNaN},
                      });
    sign.SetRange(4.0f);
    ExpectCases(sign, {
                          {"1.5 stays", {1.5f}, 1.5f},
                          {"2 folds", {2.0f}, -2.0f},
                          {"3 folds", {3.0f}, -1.0f},
                          {"-9 stays", {-9.0f}, -9.0f},
                      });
}

TEST(CDspArithmetic, BalanceAndMixCombineTheirInputsInOrder)
{
    CDspBal bal(nullptr, 1);
    ExpectCases(bal, {
                         {"t = 0 gives x", {2, 6, 0}, 2},
                         {"t = 1 gives y", {2, 6, 1}, 6},
                         {"t = 0.25", {2, 6, 0.25f}, 3},
                         {"t = 2 extrapolates", {2, 6, 2}, 10},
                         {"x = inf", {kInf, 1, 0}, kNaN},
                         {"t = NaN", {0, 1, kNaN}, kNaN},
                     });
    CDspMix mix(nullptr, 2);
    ASSERT_TRUE(mix.SetPairCount(2));
    ExpectCases(mix, {
                         {"1 x 0.5 + 2 x 0.25", {1, 0.5f, 2, 0.25f}, 1},
                         {"cancelling", {1, -1, 1, 1}, 0},
                         {"inf x 0", {kInf, 0, 1, 1}, kNaN},
                         {"both muted", {5, 0, 7, 0}, 0},
                     });
}

TEST(CDspArithmetic, AddSumsEveryInputAndKeepsConstantsWhenTheCountChanges)
{
    CDspAdd add(nullptr, 1);
    EXPECT_EQ(add.InputCount(), 2u);
    ASSERT_TRUE(add.SetInputCount(5));
    ASSERT_EQ(add.InputCount(), 5u);
    for (uint32_t i = 0; i < 5; i++)
        add.InputPort(i)->SetConstant(float(i + 1));
    add.Process();
    for (uint32_t l = 0; l < 4; l++)
        EXPECT_EQ(OutLane(add, 0, l), 15.0f);

    // Shrinking deletes from the end; the ports that stay are the same objects (the wiring
    // holds pointers into them) with their constants.
    CDspInPort* a2 = add.InputPort(2);
    ASSERT_TRUE(add.SetInputCount(3));
    EXPECT_EQ(add.InputCount(), 3u);
    EXPECT_EQ(add.InputPort(2), a2);
    EXPECT_EQ(add.InputPort(3), nullptr);
    add.Process();
    EXPECT_EQ(OutLane(add, 0, 0), 6.0f);

    // Growing appends inputs at 0; fewer than 2 inputs is never set.
    ASSERT_TRUE(add.SetInputCount(4));
    add.Process();
    EXPECT_EQ(OutLane(add, 0, 0), 6.0f);
    ASSERT_TRUE(add.SetInputCount(1));
    EXPECT_EQ(add.InputCount(), 2u);

    CDspMix mix(nullptr, 2);
    EXPECT_EQ(mix.InputCount(), 2u);
    ASSERT_TRUE(mix.SetPairCount(0));
    EXPECT_EQ(mix.InputCount(), 2u);
    ASSERT_TRUE(mix.SetPairCount(3));
    EXPECT_EQ(mix.InputCount(), 6u);
}

TEST(CDspArithmetic, MuxSelectsPerLaneTheRoundedAndClampedDataInput)
{
    CDspMux mux(nullptr, 1);
    EXPECT_EQ(mux.InputCount(), 3u);  // SEL and 2 data inputs
    ASSERT_TRUE(mux.SetDataInputCount(3));
    ASSERT_EQ(mux.InputCount(), 4u);
    // Data input i holds 10 (i + 1) + lane in each lane, so a result shows input and lane.
    CDspVec data[3];
    for (uint32_t i = 0; i < 3; i++) {
        data[i] = Lanes(10.0f * (i + 1), 10.0f * (i + 1) + 1, 10.0f * (i + 1) + 2, 10.0f * (i + 1) + 3);
        Connect(mux, i + 1, data[i]);
    }
    struct SelCase {
        float sel;
        uint32_t input;
    };
    const SelCase cases[] = {
        {0.0f, 0}, {0.5f, 0},  {1.0f, 1},   {1.5f, 2},  {2.5f, 2}, {-3.0f, 0}, {99.0f, 2},
        {-0.5f, 0}, {kNaN, 0}, {kInf, 0},   {-kInf, 0}, {3e9f, 0}, {1.49f, 1}, {2.0f, 2},
        // Values that do not convert to an i32 select a0, even a large positive one.
    };
    const size_t count = sizeof cases / sizeof cases[0];
    CDspVec sel;
    Connect(mux, 0, sel);
    for (size_t first = 0; first < count; first += 4) {
        for (uint32_t l = 0; l < 4; l++)
            SetLane(sel, l, cases[(first + l) % count].sel);
        mux.Process();
        for (uint32_t l = 0; l < 4; l++) {
            const SelCase& c = cases[(first + l) % count];
            EXPECT_EQ(OutLane(mux, 0, l), 10.0f * (c.input + 1) + l) << "SEL " << c.sel;
        }
    }

    // Fewer than one data input is never set; with one, every SEL selects it.
    ASSERT_TRUE(mux.SetDataInputCount(0));
    EXPECT_EQ(mux.InputCount(), 2u);
    sel = Splat(5.0f);
    mux.Process();
    EXPECT_EQ(OutLane(mux, 0, 2), 12.0f);
}

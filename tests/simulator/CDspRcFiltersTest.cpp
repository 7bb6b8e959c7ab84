/*
 * Compares three one-pole RC filters with closed-form results in four lanes at once. The step
 * tests follow the exact exponential tick by tick; the sine tests measure the settled gain with
 * SineGains and compare it with OnePoleGain for coefficients worked out from R and C or from the
 * cut-off. Connect wires by address, so a connected vector must stay alive as long as the filter
 * is processed.
 */
#include "simulator/CDspRcFilters.h"

#include "DspTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

using Complex = std::complex<double>;

// Steady-state gain of a filter per lane for a sine of `hz`: one second to settle, then the
// amplitude over one second (a whole number of periods for whole Hz).
template <class Filter>
std::vector<double> SineGains(Filter& filter, double hz)
{
    const size_t n = size_t(kSampleRate);
    std::vector<std::vector<double>> out(4, std::vector<double>(n));
    CDspVec x;
    // x is local to this call, so the filter must not be processed after the return until its
    // input 0 is wired again.
    Connect(filter, 0, x);
    for (size_t i = 0; i < 2 * n; i++) {
        // The index wraps after one second. For whole hz that is a whole number of periods, so the
        // sine runs on without a jump.
        x = Splat(float(std::sin(2.0 * std::numbers::pi * hz * double(i % n) / kSampleRate)));
        filter.Process();
        if (i >= n)
            for (uint32_t l = 0; l < 4; l++)
                out[l][i - n] = OutLane(filter, 0, l);
    }
    std::vector<double> gains(4);
    for (uint32_t l = 0; l < 4; l++)
        gains[l] = Amplitude(out[l].data(), n, hz);
    return gains;
}

// |H| at hz of y[n] = b0 x[n] + b1 x[n-1] + a y[n-1].
double OnePoleGain(double b0, double b1, double a, double hz)
{
    const Complex z1 = std::polar(1.0, -2.0 * std::numbers::pi * hz / kSampleRate);  // z^-1
    // At 0 Hz z1 is 1: the low-pass coefficients (alpha, 0, 1 - alpha) then give a gain of 1, the
    // high-pass ones (1, -1, beta) a gain of 0.
    return std::abs((b0 + b1 * z1) / (1.0 - a * z1));
}

const float kOhms[4] = {1000.0f, 2200.0f, 4700.0f, 10000.0f};
const double kFrequencies[] = {50, 440, 2000, 10000};

}  // namespace

TEST(CDspRcFilters, LowPassStepResponseIsTheOnePoleExponential)
{
    CDspLpf lpf(nullptr, 1);  // 1 uF
    const CDspVec r = Load(kOhms);
    const CDspVec one = Splat(1.0f);
    Connect(lpf, CDspLpf::kR, r);
    Connect(lpf, CDspLpf::kIn, one);
    for (int n = 1; n <= 2000; n++) {
        lpf.Process();
        for (uint32_t l = 0; l < 4; l++) {
            // y[n] = 1 - (1 - 1 / (R C fs + 1))^n
            const double alpha = 1.0 / (double(kOhms[l]) * 1e-6 * kSampleRate + 1.0);
            const double want = 1.0 - std::pow(1.0 - alpha, n);
            // f32 stalls a few ulp below 1, where the step falls below half an ulp.
            ASSERT_NEAR(OutLane(lpf, 0, l), want, 5e-6) << "R " << kOhms[l] << " tick " << n;
        }
        if (n == 1) {
            // With 1000 ohms and 1 uF, R C fs is 44.1 at 44100 Hz, so the first output is 1 /
            // 45.1, about 0.022.
            EXPECT_NEAR(OutLane(lpf, 0, 0), 1.0 / 45.1, 1e-7);
        }
    }
    lpf.Reset();
    EXPECT_EQ(OutLane(lpf, 0, 3), 0.0f);
}

TEST(CDspRcFilters, LowPassSineGainFollowsTheOnePoleFormulaForRAndC)
{
    CDspLpf lpf(nullptr, 1);
    const double c = 2.2e-7;
    lpf.SetCapacitance(float(c));
    const CDspVec r = Load(kOhms);
    Connect(lpf, CDspLpf::kR, r);
    for (double hz : kFrequencies) {
        lpf.Reset();
        const std::vector<double> gains = SineGains(lpf, hz);
        for (uint32_t l = 0; l < 4; l++) {
            const double alpha = 1.0 / (double(kOhms[l]) * c * kSampleRate + 1.0);
            EXPECT_NEAR(gains[l], OnePoleGain(alpha, 0, 1 - alpha, hz), 2e-5)
                << "R " << kOhms[l] << " at " << hz << " Hz";
            if (hz == 50) {
                // Far below the sample rate and the cut-off, the analogue RC response.
                const double wrc = 2 * std::numbers::pi * hz * double(kOhms[l]) * c;
                // For 10000 ohms wrc is about 0.69, which gives a gain of about 0.82.
                EXPECT_NEAR(gains[l], 1 / std::sqrt(1 + wrc * wrc), 0.01);
            }
        }
    }
}

TEST(CDspRcFilters, HighPassStepResponseDecaysFromTheStep)
{
    CDspHpf hpf(nullptr, 1);  // 1 uF
    const CDspVec r = Load(kOhms);
    const CDspVec one = Splat(1.0f);
    Connect(hpf, CDspHpf::kR, r);
    Connect(hpf, CDspHpf::kIn, one);
    for (int n = 1; n <= 2000; n++) {
        hpf.Process();
        for (uint32_t l = 0; l < 4; l++) {
            // y[n] = (1 - 1 / (R C fs))^(n - 1)
            const double beta = 1.0 - 1.0 / (double(kOhms[l]) * 1e-6 * kSampleRate);
            // The exponent is n - 1 because the first tick passes the whole step: the output is 1
            // at n = 1 and decays from there.
            ASSERT_NEAR(OutLane(hpf, 0, l), std::pow(beta, n - 1), 2e-6)
                << "R " << kOhms[l] << " tick " << n;
        }
    }
    // Reset clears the output but keeps the previous input: a steady input stays at 0.
    hpf.Reset();
    // The kept previous input equals the present one, so their difference is 0. Had Reset cleared
    // it, the output would jump to 1 here.
    hpf.Process();
    EXPECT_EQ(OutLane(hpf, 0, 0), 0.0f);
}

TEST(CDspRcFilters, HighPassSineGainFollowsTheOnePoleFormulaForRAndC)
{
    CDspHpf hpf(nullptr, 1);
    const double c = 4.7e-7;
    hpf.SetCapacitance(float(c));
    const CDspVec r = Load(kOhms);
    Connect(hpf, CDspHpf::kR, r);
    for (double hz : kFrequencies) {
        // No Reset is needed between frequencies: the longest time constant is 10000 x 4.7e-7 s =
        // 4.7 ms, far shorter than the settling second.
        const std::vector<double> gains = SineGains(hpf, hz);
        for (uint32_t l = 0; l < 4; l++) {
            const double beta = 1.0 - 1.0 / (double(kOhms[l]) * c * kSampleRate);
            // The tolerance is relative, since the gains differ widely: at 50 Hz and 1000 ohms
            // only about 0.15 gets through.
            EXPECT_NEAR(gains[l], OnePoleGain(1, -1, beta, hz), 2e-4 * OnePoleGain(1, -1, beta, hz))
                << "R " << kOhms[l] << " at " << hz << " Hz";
        }
    }
}

TEST(CDspRcFilters, CutOffHighPassIsThreeDecibelsDownAtItsCutOff)
{
    CDspHpfFc hpf(nullptr, 1);
    EXPECT_EQ(Lane(hpf.InputPort(CDspHpfFc::kFc)->Value(), 0), 160.0f);  // the constant
    const float fc[4] = {160.0f, 50.0f, 440.0f, 1000.0f};
    const CDspVec driven = Load(fc);
    Connect(hpf, CDspHpfFc::kFc, driven);
    for (uint32_t l = 0; l < 4; l++) {
        const double hz = fc[l];
        const std::vector<double> gains = SineGains(hpf, hz);
        const double beta = 1.0 - 2.0 * std::numbers::pi * hz / kSampleRate;
        // Each pass drives all lanes at hz, but only lane l has its cut-off there, so only that
        // lane is checked.
        EXPECT_NEAR(gains[l], OnePoleGain(1, -1, beta, hz), 1e-4) << hz;
        // The sampled filter strays from the analogue -3 dB point as the cut-off rises, so the
        // tolerance grows with it: about 0.014 at 160 Hz and 0.033 at 1000 Hz.
        EXPECT_NEAR(gains[l], std::sqrt(0.5), 0.01 + hz / kSampleRate) << hz;
    }
}

TEST(CDspRcFilters, CutOffHighPassAtZeroHertzHoldsTheFirstStep)
{
    CDspHpfFc hpf(nullptr, 1);
    const CDspVec zero = Zero();
    const CDspVec x = Lanes(1.0f, -2.0f, 0.5f, 0.0f);
    Connect(hpf, CDspHpfFc::kFc, zero);
    Connect(hpf, CDspHpfFc::kIn, x);
    for (int n = 0; n < 1000; n++)
        hpf.Process();
    // A cut-off of 0 makes the feedback factor 1, so nothing decays: the first tick adds the step,
    // and each later one adds a difference of 0.
    EXPECT_EQ(OutLane(hpf, 0, 0), 1.0f);
    EXPECT_EQ(OutLane(hpf, 0, 1), -2.0f);
    EXPECT_EQ(OutLane(hpf, 0, 2), 0.5f);
    EXPECT_EQ(OutLane(hpf, 0, 3), 0.0f);
}

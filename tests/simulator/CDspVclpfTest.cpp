/*
 * Runs the four-stage filter sample by sample and compares its stage outputs with closed formulas
 * or a hard bound. The ports read the connected vectors afresh on each Process(), so a test feeds
 * a signal by assigning to its audio vector between calls. The four lanes carry four settings
 * through one run.
 */
#include "simulator/CDspVclpf.h"

#include "DspTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

TEST(CDspVclpf, DcGainOfTheLadderIsOneOverOnePlusResonance)
{
    // At DC every stage equals s4 = x - RESO s4 while the feedback stays within +-1.
    CDspVclpf vlf(nullptr, 1);
    const float reso[4] = {0.0f, 0.5f, 1.0f, 3.0f};
    const CDspVec resonance = Load(reso);
    const CDspVec audio = Splat(0.1f);
    const CDspVec cv = Splat(0.75f);
    Connect(vlf, CDspVclpf::kAudio, audio);
    Connect(vlf, CDspVclpf::kCv, cv);
    Connect(vlf, CDspVclpf::kReso, resonance);
    double sum[4] = {0, 0, 0, 0};
    for (int n = 0; n < 44100; n++) {
        vlf.Process();
        if (n >= 44100 - 1000)  // an even count, so the alternating dither cancels
            for (uint32_t l = 0; l < 4; l++)
                sum[l] += OutLane(vlf, 3, l);
    }
    // RESO 3 gives 0.1 / 4 = 0.025. The feedback is then 3 x 0.025 = 0.075, far inside the
    // clipping range, so the linear formula holds.
    for (uint32_t l = 0; l < 4; l++)
        EXPECT_NEAR(sum[l] / 1000, 0.1 / (1 + reso[l]), 2e-6) << "RESO " << reso[l];

    // The stages still hold the DC level here, so zeros prove that Reset() clears them.
    vlf.Reset();
    for (uint32_t stage = 0; stage < 4; stage++)
        EXPECT_EQ(OutLane(vlf, stage, 0), 0.0f);
}

TEST(CDspVclpf, FirstStageCutOffSitsNear440HzAndMovesAnOctavePerVolt)
{
    // Without resonance, four inner steps per sample on a held input make the first stage a
    // one-pole low-pass with alpha = 1 - (1 - g)^4, g = G / (G + 63.806664), G = 2^(CV - 0.75).
    CDspVclpf vlf(nullptr, 1);
    const float volts[4] = {-0.25f, 0.75f, 1.75f, 2.75f};
    const CDspVec cv = Load(volts);
    const CDspVec zero = Zero();
    CDspVec audio;
    Connect(vlf, CDspVclpf::kAudio, audio);
    Connect(vlf, CDspVclpf::kCv, cv);
    Connect(vlf, CDspVclpf::kReso, zero);
    for (uint32_t l = 0; l < 4; l++) {
        const double hz = 440.0 * std::exp2(volts[l] - 0.75);  // a whole number of Hz
        const size_t n = size_t(kSampleRate);
        std::vector<double> out(n);
        vlf.Reset();
        // The first second lets the start transient die out and only the second one is kept. A
        // whole number of periods fits in it, so the sine continues smoothly where i % n wraps.
        for (size_t i = 0; i < 2 * n; i++) {
            audio = Splat(float(std::sin(2 * std::numbers::pi * hz * double(i % n) / kSampleRate)));
            vlf.Process();
            if (i >= n)
                out[i - n] = OutLane(vlf, 0, l);
        }
        const double gain = Amplitude(out.data(), n, hz);
        const double g0 = std::exp2(volts[l] - 0.75);
        const double g = g0 / (g0 + 63.806664);
        // At CV 0.75, g = 1 / 64.806664 = 0.01543 and alpha = 0.0603.
        const double alpha = 1 - std::pow(1 - g, 4);
        const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * hz / kSampleRate);
        EXPECT_NEAR(gain, std::abs(alpha / (1.0 - (1 - alpha) * z1)), 1e-4) << hz << " Hz";
        EXPECT_NEAR(gain, std::sqrt(0.5), 0.03) << hz << " Hz";
    }
}

TEST(CDspVclpf, AnyResonanceKeepsTheStagesWithinTheInputPlusTheClippedFeedback)
{
    CDspVclpf vlf(nullptr, 1);
    const CDspVec reso = Lanes(4.0f, 100.0f, 1e6f, kInf);
    const CDspVec cv = Lanes(0.75f, 3.0f, 6.0f, 12.0f);
    CDspVec audio;
    Connect(vlf, CDspVclpf::kAudio, audio);
    Connect(vlf, CDspVclpf::kCv, cv);
    Connect(vlf, CDspVclpf::kReso, reso);
    for (int n = 0; n < 20000; n++) {
        audio = Splat(n % 200 < 100 ? 0.5f : -0.5f);
        vlf.Process();
        // The bound is 0.5 of input plus 1 of clipped feedback. A NaN, as from infinite RESO times
        // a zero stage, fails the comparison too.
        for (uint32_t stage = 0; stage < 4; stage++)
            for (uint32_t l = 0; l < 4; l++)
                ASSERT_LE(std::fabs(OutLane(vlf, stage, l)), 1.5f) << n;
    }
}

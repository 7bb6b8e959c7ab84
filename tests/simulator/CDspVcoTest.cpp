#include "simulator/CDspVco.h"

#include "DspTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kAudioOut = CDspVco::kAudio;

// One second of the AUDIO output of every lane.
std::vector<std::vector<double>> RenderSecond(CDspVco& vco)
{
    const size_t n = size_t(kSampleRate);
    std::vector<std::vector<double>> out(4, std::vector<double>(n));
    for (size_t i = 0; i < n; i++) {
        vco.Process();
        for (uint32_t l = 0; l < 4; l++)
            out[l][i] = OutLane(vco, kAudioOut, l);
    }
    return out;
}

// |X_k|^2 of bin k of the N-point DFT (Goertzel).
double BinPower(const std::vector<double>& x, size_t k)
{
    const double w = 2.0 * std::numbers::pi * double(k) / double(x.size());
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (double v : x) {
        const double s0 = v + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

struct Spectrum {
    double harmonic = 0;  // energy in the bins of 0 Hz and the multiples of 440 Hz (+-2 Hz)
    double other = 0;     // all the rest
    int upCrossings = 0;
};

// One second at 1 Hz per bin: by Parseval the energy is (|X_0|^2 + 2 sum |X_k|^2) / N.
Spectrum Analyse(const std::vector<double>& x)
{
    const double n = double(x.size());
    double total = 0;
    Spectrum s;
    for (size_t i = 0; i < x.size(); i++) {
        total += x[i] * x[i];
        if (i > 0 && x[i - 1] < 0 && x[i] >= 0)
            s.upCrossings++;
    }
    s.harmonic = BinPower(x, 0) / n;
    for (size_t h = 440; h < 22050 - 2; h += 440)
        for (size_t k = h - 2; k <= h + 2; k++)
            s.harmonic += 2 * BinPower(x, k) / n;
    s.other = total - s.harmonic;
    return s;
}

}  // namespace

TEST(CDspVco, At440HzTheOutputHoldsOnlyHarmonicsOf440Hz)
{
    // Energy outside the harmonics (+-2 Hz) against the energy in them. The triangle stays
    // below -60 dB. The saw and the pulses are limited by the table format itself to about
    // -55 dB: the linear interpolation of a period of 256 samples (only 2.56 x the 100 samples
    // read per period) leaves images of the upper harmonics that alias, and the pulse entries
    // have 8 bits.
    CDspVco vco(nullptr, 1);
    const CDspVec cv = Splat(0.75f);
    const CDspVec wave = Lanes(0, 1, 2, 2);        // triangle, saw, square, pulse
    const CDspVec pw = Lanes(0.5f, 0.5f, 0.5f, 0.25f);
    Connect(vco, CDspVco::kCv, cv);
    Connect(vco, CDspVco::kWave, wave);
    Connect(vco, CDspVco::kPw, pw);
    const auto out = RenderSecond(vco);
    const char* names[4] = {"triangle", "saw", "square", "pulse 0.25"};
    const double limitDb[4] = {-60, -50, -50, -50};
    for (uint32_t l = 0; l < 4; l++) {
        const Spectrum s = Analyse(out[l]);
        EXPECT_NEAR(s.upCrossings, 440, 1) << names[l];
        EXPECT_LT(10 * std::log10(s.other / s.harmonic), limitDb[l]) << names[l];
        // The fundamental holds most of the energy of every wave.
        EXPECT_GT(2 * BinPower(out[l], 440) / double(out[l].size()), 0.3 * s.harmonic) << names[l];
    }
}

TEST(CDspVco, MasterSyncOutputCarriesPhaseFrequencyAndWindow)
{
    CDspVco master(nullptr, 1);
    master.SetSyncMode(kVcoMaster);
    const CDspVec cv = Splat(0.75f);
    Connect(master, CDspVco::kCv, cv);
    CDspOutPort* sync = master.OutputPort(CDspVco::kSyncOut);
    ASSERT_EQ(sync->VectorCount(), 3u);
    master.Process();
    EXPECT_EQ(Lane(*sync->Vector(0), 0), 0.0f);                 // the phase before the step
    EXPECT_NEAR(Lane(*sync->Vector(1), 2), 0.0099773, 1e-7);    // 440 / 44100 per sample
    EXPECT_EQ(Lane(*sync->Vector(2), 1), 0.0f);                 // the window at phase 0
    for (int n = 1; n < 50; n++) {
        master.Process();
        const double phase = Lane(*sync->Vector(0), 3);
        EXPECT_NEAR(phase, n * 0.0099773, 1e-5);
        EXPECT_NEAR(Lane(*sync->Vector(2), 3), (1 - std::cos(2 * std::numbers::pi * phase)) / 2, 3e-3);
    }
}

TEST(CDspVco, SlaveRestartsWithEveryMasterCycleAndFadesWithItsWindow)
{
    // A 441 Hz master (100 samples per period) and a 650 Hz slave.
    CDspVco master(nullptr, 1), slave(nullptr, 2), unsynced(nullptr, 3);
    master.SetSyncMode(kVcoMaster);
    slave.SetSyncMode(kVcoSlave);
    const CDspVec masterCv = Splat(float(0.75 + std::log2(441.0 / 440.0)));
    const CDspVec slaveCv = Splat(float(0.75 + std::log2(650.0 / 440.0)));
    const CDspVec saw = Splat(1.0f);
    Connect(master, CDspVco::kCv, masterCv);
    for (CDspVco* v : {&slave, &unsynced}) {
        Connect(*v, CDspVco::kCv, slaveCv);
        Connect(*v, CDspVco::kWave, saw);
    }
    CDspOutPort* sync = master.OutputPort(CDspVco::kSyncOut);
    for (uint32_t k = 0; k < 3; k++)
        Connect(slave, CDspVco::kSync, *sync->Vector(k), k);

    std::vector<double> s, u, window;
    for (int n = 0; n < 1000; n++) {
        master.Process();  // the master first, as the evaluation order has it
        slave.Process();
        unsynced.Process();
        s.push_back(OutLane(slave, kAudioOut, 1));
        u.push_back(OutLane(unsynced, kAudioOut, 1));
        window.push_back(Lane(*sync->Vector(2), 1));
    }
    double syncedDiff = 0, unsyncedDiff = 0;
    for (int n = 200; n < 900; n++) {
        syncedDiff = std::max(syncedDiff, std::fabs(s[n] - s[n + 100]));
        unsyncedDiff = std::max(unsyncedDiff, std::fabs(u[n] - u[n + 100]));
        EXPECT_LE(std::fabs(s[n]), window[n] + 1e-6) << n;
    }
    EXPECT_LT(syncedDiff, 2e-3);  // periodic with the master
    EXPECT_GT(unsyncedDiff, 0.2);
}

TEST(CDspVco, SlaveWithoutSyncSourceRunsLikeAFreeOscillator)
{
    CDspVco slave(nullptr, 1), freeRunning(nullptr, 2);
    slave.SetSyncMode(kVcoSlave);
    const CDspVec cv = Lanes(0.0f, 0.75f, 1.5f, 3.0f);
    const CDspVec wave = Lanes(0, 1, 2, 1);
    for (CDspVco* v : {&slave, &freeRunning}) {
        Connect(*v, CDspVco::kCv, cv);
        Connect(*v, CDspVco::kWave, wave);
    }
    for (int n = 0; n < 2000; n++) {
        slave.Process();
        freeRunning.Process();
        for (uint32_t l = 0; l < 4; l++)
            ASSERT_EQ(OutLane(slave, kAudioOut, l), OutLane(freeRunning, kAudioOut, l)) << n;
    }
}

TEST(CDspVco, WaveAndPulseWidthSelectTheTableAsRounded)
{
    // 441 Hz: half a period is exactly 50 samples.
    CDspVco vco(nullptr, 1);
    const CDspVec cv = Splat(float(0.75 + std::log2(441.0 / 440.0)));
    CDspVec wave = Lanes(1.5f, 2.0f, 0.5f, 0.0f);  // 1.5 rounds to 2, 0.5 to 0
    CDspVec pw = Splat(0.3f);
    Connect(vco, CDspVco::kCv, cv);
    Connect(vco, CDspVco::kWave, wave);
    Connect(vco, CDspVco::kPw, pw);
    for (int n = 0; n < 500; n++) {
        vco.Process();
        ASSERT_EQ(OutLane(vco, kAudioOut, 0), OutLane(vco, kAudioOut, 1)) << n;
        ASSERT_EQ(OutLane(vco, kAudioOut, 2), OutLane(vco, kAudioOut, 3)) << n;
    }
    wave = Lanes(-3.0f, 0.0f, 7.0f, 2.0f);  // below 0 is the triangle, above 2 the pulse
    for (int n = 0; n < 500; n++) {
        vco.Process();
        ASSERT_EQ(OutLane(vco, kAudioOut, 0), OutLane(vco, kAudioOut, 1)) << n;
        ASSERT_EQ(OutLane(vco, kAudioOut, 2), OutLane(vco, kAudioOut, 3)) << n;
    }

    // PW 0.75 is PW 0.25 half a period later, inverted; PW 0 and 1 are constants of width 0
    // and 1.
    wave = Splat(2.0f);
    pw = Lanes(0.25f, 0.75f, 0.0f, 1.0f);
    std::vector<float> narrow, wide;
    for (int n = 0; n < 400; n++) {
        vco.Process();
        narrow.push_back(OutLane(vco, kAudioOut, 0));
        wide.push_back(OutLane(vco, kAudioOut, 1));
        EXPECT_LT(OutLane(vco, kAudioOut, 2), -0.6f);
        EXPECT_EQ(OutLane(vco, kAudioOut, 2), -OutLane(vco, kAudioOut, 3));
    }
    for (int n = 0; n + 50 < 400; n++)
        EXPECT_NEAR(wide[n], -narrow[n + 50], 2e-3) << n;
}

TEST(CDspVco, NonFiniteInputsStayOnTheTablesAndThePhaseRecovers)
{
    // Every combination of extreme values on every input, in slave mode so that the reset
    // divides by a zero or non-finite master frequency. The outputs must stay within the
    // tables' range (the window is 1) and the sanitizers must see no read outside the table.
    const float extremes[] = {kNaN, kInf, -kInf, 1e30f, -1e30f, 3e9f, -7.0f, 0.0f, 0.75f, 0.5f};
    CDspVco vco(nullptr, 1);
    vco.SetSyncMode(kVcoSlave);
    CDspVec cv, pw, wave, phase, frequency;
    const CDspVec window = Splat(1.0f);
    Connect(vco, CDspVco::kCv, cv);
    Connect(vco, CDspVco::kPw, pw);
    Connect(vco, CDspVco::kWave, wave);
    Connect(vco, CDspVco::kSync, phase, 0);
    Connect(vco, CDspVco::kSync, frequency, 1);
    Connect(vco, CDspVco::kSync, window, 2);
    uint32_t lane = 0;
    for (float c : extremes)
        for (float p : extremes)
            for (float w : extremes)
                for (float f : {0.0f, kNaN, kInf, -1.0f}) {
                    SetLane(cv, lane, c);
                    SetLane(pw, lane, p);
                    SetLane(wave, lane, w);
                    SetLane(frequency, lane, f);
                    for (float s0 : {0.9f, 0.1f, kNaN, kInf, 0.1f}) {  // drops: master wraps
                        SetLane(phase, lane, s0);
                        vco.Process();
                        for (uint32_t l = 0; l < 4; l++) {
                            const float v = OutLane(vco, kAudioOut, l);
                            ASSERT_LE(std::fabs(v), 1.0f)  // false for NaN
                                << "cv " << Lane(cv, l) << " pw " << Lane(pw, l) << " wave "
                                << Lane(wave, l) << " f " << Lane(frequency, l) << ": " << v;
                        }
                    }
                    lane = (lane + 1) & 3;
                }

    // A reset by a zero master frequency (s0 drops, s1 = 0) makes the phase infinite once; the
    // oscillator then runs on from phase 0 instead of staying NaN.
    cv = Splat(0.75f);
    pw = Splat(0.5f);
    wave = Splat(0.0f);
    frequency = Zero();
    phase = Splat(0.5f);
    vco.Process();
    phase = Splat(0.25f);  // wrapped, with frequency 0
    vco.Process();
    phase = Splat(0.3f);   // no more resets
    int crossings = 0;
    float previous = 0;
    for (int n = 0; n < 1000; n++) {
        vco.Process();
        const float v = OutLane(vco, kAudioOut, 0);
        ASSERT_TRUE(std::isfinite(v));
        if (n > 0 && previous < 0 && v >= 0)
            crossings++;
        previous = v;
    }
    EXPECT_NEAR(crossings, 10, 1);  // 1000 samples at 440 Hz
}

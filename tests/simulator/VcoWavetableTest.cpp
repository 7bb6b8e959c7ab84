/*
 * Checks a generated table of oscillator waveforms against a slow, independent calculation in
 * double precision. The main test builds Fourier coefficients for each waveform, sums them
 * directly into one period per level, scales the results, and derives from them the integers that
 * each table entry should hold. The largest difference is kept and judged once at the end, so a
 * failure gives one position instead of thousands of messages. The other tests pin the direction,
 * phase and peak of the waveforms and the values of the sync window, without using the reference
 * calculation.
 */
#include "simulator/VcoWavetable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

using Complex = std::complex<double>;
constexpr uint32_t kLevels = 13;
constexpr uint32_t kSamples = 8192;  // entry 0, then level L at 2^L ... 2^(L+1) - 1
constexpr uint32_t kPulseWidths = 129;

// One period per level by the direct DFT in double precision: level L (3 to 12) is
// sum over k < 2^L / 8 of Re(c_k e^(-2 pi i j k / 2^L)); levels 0 to 2 are silent.
std::vector<double> DirectLevels(const std::vector<Complex>& c, bool evenSeries)
{
    // Filled on the first call and reused by the later ones, as the pulse widths alone need 129
    // calls. cos 0 is 1, so a zero in cosTable[0] means that the tables are still empty.
    static double cosTable[4096], sinTable[4096];
    if (cosTable[0] == 0) {
        for (uint32_t r = 0; r < 4096; r++) {
            cosTable[r] = std::cos(2 * std::numbers::pi * r / 4096);
            sinTable[r] = std::sin(2 * std::numbers::pi * r / 4096);
        }
    }
    std::vector<double> re(2048), im(2048);
    for (uint32_t k = 0; k < 2048; k++) {
        re[k] = c[k].real();
        im[k] = c[k].imag();
    }
    const double* cr = re.data();
    const double* ci = im.data();
    std::vector<double> out(kSamples, 0.0);
    for (uint32_t level = 3; level < kLevels; level++) {
        const uint32_t n = 1u << level;
        // Harmonics stop at an eighth of the level's length: level 12 has 4096 samples and sums k
        // below 512, while level 3 has 8 samples and sums k = 0 alone.
        const uint32_t m = n / 8;
        // A cosine series is even: sample n - j equals sample j.
        const uint32_t last = evenSeries ? n / 2 : n - 1;
        for (uint32_t j = 0; j <= last; j++) {
            // The angle 2 pi j k / n in steps of 2 pi / 4096.
            const uint32_t step = j * (4096 / n);
            double sum = 0;
            uint32_t r = 0;
            if (evenSeries) {
                // r is j * k * (4096 / n) modulo 4096, kept by addition. The mask replaces whole
                // turns, which change neither sine nor cosine.
                for (uint32_t k = 0; k < m; k++, r = (r + step) & 4095)
                    sum += cr[k] * cosTable[r];
            } else {
                // The real part of (cr + i ci) times (cos - i sin) is cr cos + ci sin, hence the
                // plus sign.
                for (uint32_t k = 0; k < m; k++, r = (r + step) & 4095)
                    sum += cr[k] * cosTable[r] + ci[k] * sinTable[r];
            }
            out[n + j] = sum;
            // Sample 0 has no mirror image in the period: for j = 0 the index would be 2n, the
            // start of the next level. At j = n / 2 the sample is written onto itself.
            if (evenSeries && j > 0)
                out[n + n - j] = sum;
        }
    }
    return out;
}

// Divides by the largest magnitude only when it exceeds 1, so a quieter waveform keeps its level.
// One factor serves the whole range passed in, which keeps the proportions between its levels.
void Normalise(double* samples, size_t count)
{
    double peak = 0;
    for (size_t i = 0; i < count; i++)
        peak = std::max(peak, std::fabs(samples[i]));
    if (peak > 1)
        for (size_t i = 0; i < count; i++)
            samples[i] /= peak;
}

// {x0, x1, y0, y1} of sample i of level L, as the table layout defines them.
void Entry(const double* table, uint32_t level, uint32_t i, double v[4])
{
    // x0 and x1 are neighbours in level L; y0 and y1 are level L - 1 at the same two phases, where
    // every second value is the mean of two samples. The masks wrap at the period's end. For level
    // 3 and i = 7, x0 and x1 are table[15] and table[8], a and b are table[7] and table[4], so y0
    // is their mean and y1 is table[4]. The level must be at least 1.
    const uint32_t n = 1u << level;
    const uint32_t half = n / 2;
    const double a = table[half + i / 2];
    const double b = table[half + ((i / 2 + 1) & (half - 1))];
    const double mean = (a + b) / 2;
    v[0] = table[n + i];
    v[1] = table[n + ((i + 1) & (n - 1))];
    v[2] = (i & 1) ? mean : a;
    v[3] = (i & 1) ? b : mean;
}

// Rounds to nearest, then clamps to the signed range: limit 127 gives -128 to 127.
long Quantise(double v, double scale, long limit)
{
    return std::clamp(std::lround(v * scale), -limit - 1, limit);
}

// Keeps the largest difference and the first place where it occurred, as an equal one later does
// not replace it.
struct Mismatch {
    uint32_t worst = 0;
    uint32_t at = 0;
    void Note(long got, long want, uint32_t where)
    {
        const uint32_t diff = uint32_t(std::labs(got - want));
        if (diff > worst) {
            worst = diff;
            at = where;
        }
    }
};

}  // namespace

TEST(VcoWavetable, EveryEntryMatchesTheDirectTransformWithinOneLeastSignificantBit)
{
    const double pi = std::numbers::pi;
    std::vector<Complex> c(2048);
    // A triangle has odd harmonics only, falling with the square of k. Adding them as cosines puts
    // the peak of +1 at phase 0.
    for (uint32_t k = 0; k < 2048; k++)
        c[k] = (k & 1) ? 8 / (pi * pi) / (double(k) * k) : 0.0;
    std::vector<double> triangle = DirectLevels(c, true);
    // Imaginary coefficients give a sine series, so the saw needs the full sum, not the mirrored
    // one. k = 0 is set apart to avoid a division by zero.
    for (uint32_t k = 0; k < 2048; k++)
        c[k] = k == 0 ? Complex(0) : Complex(0, 2 / pi / k);
    std::vector<double> saw = DirectLevels(c, false);
    std::vector<double> pulses;
    for (uint32_t p = 0; p < kPulseWidths; p++) {
        // w is the high part of the period, centred on phase 0: p = 0 gives 0.5, a square, and p =
        // 64 gives 0.25. At p = 128 it is 0, which leaves a constant -1.
        const double w = p < 128 ? (1 - p / 128.0) / 2 : 0.0;
        // The mean of a wave that is +1 for w of the period and -1 for the rest.
        c[0] = 2 * w - 1;
        for (uint32_t k = 1; k < 2048; k++)
            c[k] = 4 / pi * std::sin(pi * k * w) / k;
        const std::vector<double> one = DirectLevels(c, true);
        pulses.insert(pulses.end(), one.begin(), one.end());
    }
    Normalise(triangle.data(), kSamples);
    Normalise(saw.data(), kSamples);
    Normalise(pulses.data(), pulses.size());  // the pulse widths together

    const uint8_t* table = VcoWavetable();
    ASSERT_NE(table, nullptr);
    Mismatch wide, narrow;
    for (uint32_t block = 0; block < kVcoBlockCount; block++) {
        int64_t zero[1];
        // An entry is 8 bytes in either format, four 16-bit or eight 8-bit values, so one 64-bit
        // comparison covers it.
        std::memcpy(zero, VcoWavetableEntry(table, block, 0), 8);
        EXPECT_EQ(zero[0], 0) << "entry 0 of block " << block;
        for (uint32_t level = 1; level < kLevels; level++) {
            const uint32_t half = 1u << (level - 1);
            // Level L fills entries 2^(L-1) to 2^L - 1 of a block, one for each sample in the
            // first half of the period.
            for (uint32_t i = 0; i < half; i++) {
                const uint8_t* entry = VcoWavetableEntry(table, block, half + i);
                const uint32_t where = block * 4096 + half + i;
                if (block < kVcoPulseBlock) {
                    double v[4];
                    Entry(block == kVcoTriangleBlock ? triangle.data() : saw.data(), level, i, v);
                    int16_t got[4];
                    std::memcpy(got, entry, sizeof got);
                    for (uint32_t j = 0; j < 4; j++)
                        wide.Note(got[j], Quantise(v[j], 32767, 32767), where);
                } else {
                    const uint32_t p = block - kVcoPulseBlock;
                    double v[4], w[4];
                    Entry(pulses.data() + size_t(p) * kSamples, level, i, v);
                    // A pulse block pairs two neighbouring widths, p in the first four bytes and p
                    // + 1 in the last four, so p + 1 must stay below kPulseWidths.
                    Entry(pulses.data() + size_t(p + 1) * kSamples, level, i, w);
                    int8_t got[8];
                    std::memcpy(got, entry, sizeof got);
                    for (uint32_t j = 0; j < 4; j++) {
                        narrow.Note(got[j], Quantise(v[j], 127, 127), where);
                        narrow.Note(got[4 + j], Quantise(w[j], 127, 127), where);
                    }
                }
            }
        }
    }
    // The position was stored as block * 4096 + entry, which the remainder and quotient take apart
    // again.
    EXPECT_LE(wide.worst, 1u) << "triangle or saw, entry " << wide.at % 4096 << " of block "
                              << wide.at / 4096;
    EXPECT_LE(narrow.worst, 1u) << "pulse, entry " << narrow.at % 4096 << " of block "
                                << narrow.at / 4096;
}

TEST(VcoWavetable, TheSawFallsAndTheTriangleAndSquareStartAtTheirPeak)
{
    // Entries of the top level at phases 1/8, 1/4 and 3/8: the saw's coefficients give a ramp
    // falling from +1 after phase 0 to 0 at phase 0.5.
    const uint8_t* table = VcoWavetable();
    int16_t eighth[4], quarter[4], threeEighths[4], first[4];
    // The top level starts at entry 2048 and has 4096 samples to a period, so entry 2048 + 512
    // lies at phase 1/8.
    std::memcpy(eighth, VcoWavetableEntry(table, kVcoSawBlock, 2048 + 512), 8);
    std::memcpy(quarter, VcoWavetableEntry(table, kVcoSawBlock, 2048 + 1024), 8);
    std::memcpy(threeEighths, VcoWavetableEntry(table, kVcoSawBlock, 2048 + 1536), 8);
    // 1 - 2 phase: 0.75, 0.5 and 0.25 (all divided by the same Gibbs peak).
    EXPECT_GT(eighth[0], quarter[0]);
    EXPECT_GT(quarter[0], threeEighths[0]);
    EXPECT_GT(threeEighths[0], 0);
    EXPECT_NEAR(double(eighth[0]) / quarter[0], 1.5, 0.02);
    EXPECT_NEAR(double(threeEighths[0]) / quarter[0], 0.5, 0.02);
    std::memcpy(first, VcoWavetableEntry(table, kVcoTriangleBlock, 2048), 8);
    // The harmonics below 512 add up to about 0.9992, or 32741 after scaling, just short of full
    // scale.
    EXPECT_GT(first[0], 32700);
    int8_t square[8];
    std::memcpy(square, VcoWavetableEntry(table, kVcoPulseBlock, 2048 + 256), 8);
    // +1 within a quarter period of phase 0. The pulses share one normalisation, set by the
    // largest overshoot of any width at any level (about 1.44), so the square peaks near 88.
    EXPECT_GT(square[0], 80);
    // 1800 / 4096 is phase 0.44, past the square's falling edge at 0.25.
    std::memcpy(square, VcoWavetableEntry(table, kVcoPulseBlock, 2048 + 1800), 8);
    EXPECT_LT(square[0], -80);
}

TEST(VcoWavetable, SyncWindowIsARaisedCosineOf32Steps)
{
    // Entry i is 65535 * (1 - cos(2 pi i / 32)) / 2, rounded: i = 1 gives 629.6, stored as 630.
    // Both end points are present, so there are 33 values, symmetric about 16.
    const uint16_t* w = VcoSyncWindow();
    EXPECT_EQ(w[0], 0);
    EXPECT_EQ(w[1], 630);
    EXPECT_EQ(w[2], 2494);
    EXPECT_EQ(w[16], 65535);
    EXPECT_EQ(w[30], 2494);
    EXPECT_EQ(w[31], 630);
    EXPECT_EQ(w[32], 0);
}

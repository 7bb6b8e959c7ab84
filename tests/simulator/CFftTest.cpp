/*
 * Tests an in-place complex FFT against a direct evaluation of the Fourier sum, against its own
 * inverse and on inputs with known spectra. Transform() takes its input in natural order and
 * leaves the result in bit-reversed order, so the tests read results through BitReversal().
 * Setup() must succeed before a size can be used, and one object may be set up again for another
 * size. Neither direction scales the result.
 */
#include "simulator/CFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

namespace {

using Complex = std::complex<double>;

// The definition, in double precision: X[k] = sum of x[j] e^(sign 2 pi i j k / n).
std::vector<Complex> NaiveDft(const std::vector<CFftComplex>& x, double sign)
{
    // This takes n^2 steps, about 16.8 million for the largest size tested, 4096.
    const size_t n = x.size();
    std::vector<Complex> out(n);
    for (size_t k = 0; k < n; k++) {
        Complex sum = 0;
        for (size_t j = 0; j < n; j++) {
            // Reducing j * k modulo n leaves the angle the same up to full turns but keeps it
            // below one turn, where cos and sin lose no accuracy to a large argument.
            const double angle = sign * 2.0 * std::numbers::pi * double((j * k) % n) / double(n);
            sum += Complex(x[j].mRe, x[j].mIm) * Complex(std::cos(angle), std::sin(angle));
        }
        out[k] = sum;
    }
    return out;
}

// The result in natural order.
std::vector<Complex> Natural(const CFft& fft, const std::vector<CFftComplex>& data)
{
    std::vector<Complex> out(data.size());
    for (size_t k = 0; k < data.size(); k++) {
        // Coefficient k lies at the index with its bits reversed: for size 8, coefficient 1 is
        // read from data[4].
        const CFftComplex& c = data[fft.BitReversal()[k]];
        out[k] = Complex(c.mRe, c.mIm);
    }
    return out;
}

// ||a - b|| / ||b|| (0 / 0 counts as 0).
double RelativeError(const std::vector<Complex>& a, const std::vector<Complex>& b)
{
    double diff = 0, norm = 0;
    for (size_t i = 0; i < a.size(); i++) {
        diff += std::norm(a[i] - b[i]);
        norm += std::norm(b[i]);
    }
    // std::norm is the squared magnitude, hence the root. With an all-zero reference the absolute
    // error is returned, so a wrong non-zero result still shows up.
    return norm == 0 ? std::sqrt(diff) : std::sqrt(diff / norm);
}

}  // namespace

TEST(CFft, MatchesTheDefinitionForEverySizeTheWavetablesUse)
{
    // Single precision over at most 12 stages: a relative error far below 1e-5 is expected.
    const unsigned seed = 20240607;
    // The seed is fixed and goes into the trace, so a failure can be repeated with the same
    // numbers.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    CFft fft;
    // One object goes through all the sizes, so each Setup() also has to replace the tables of the
    // size before it.
    for (u32 log2 = 0; log2 <= 12; log2++) {
        SCOPED_TRACE(testing::Message() << "size 2^" << log2 << ", seed " << seed);
        ASSERT_TRUE(fft.Setup(log2));
        ASSERT_EQ(fft.Size(), 1u << log2);
        std::vector<CFftComplex> x(fft.Size());
        for (CFftComplex& c : x)
            c = {value(random), value(random)};
        for (CFftDirection direction : {kFftForward, kFftInverse}) {
            // Transform() overwrites its argument. The copy keeps x intact for the reference sum
            // and for the other direction.
            std::vector<CFftComplex> data = x;
            fft.Transform(data.data(), direction);
            // Forward uses the negative exponent, inverse the positive one.
            const double sign = direction == kFftForward ? -1.0 : 1.0;
            EXPECT_LT(RelativeError(Natural(fft, data), NaiveDft(x, sign)), 1e-5)
                << (direction == kFftForward ? "forward" : "inverse");
        }
    }
}

TEST(CFft, InverseOfForwardGivesTheInputTimesTheSize)
{
    const unsigned seed = 7;
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    CFft fft;
    for (u32 log2 : {1u, 5u, 12u}) {
        SCOPED_TRACE(testing::Message() << "size 2^" << log2 << ", seed " << seed);
        ASSERT_TRUE(fft.Setup(log2));
        const u32 n = fft.Size();
        std::vector<CFftComplex> x(n);
        for (CFftComplex& c : x)
            c = {value(random), value(random)};
        std::vector<CFftComplex> data = x;
        fft.Transform(data.data(), kFftForward);
        // The inverse expects natural order, so the bit-reversed spectrum must be sorted first;
        // without this step the round trip would not return the input.
        std::vector<CFftComplex> spectrum(n);  // back to natural order
        for (u32 k = 0; k < n; k++)
            spectrum[k] = data[fft.BitReversal()[k]];
        fft.Transform(spectrum.data(), kFftInverse);
        std::vector<Complex> expected(n);
        // With no scaling in either direction, the round trip multiplies by n, for example by 32
        // for log2 = 5.
        for (u32 i = 0; i < n; i++)
            expected[i] = Complex(x[i].mRe, x[i].mIm) * double(n);
        EXPECT_LT(RelativeError(Natural(fft, spectrum), expected), 1e-5);
    }
}

TEST(CFft, ImpulseConstantAndSizeOne)
{
    CFft fft;
    ASSERT_TRUE(fft.Setup(3));

    // An impulse at 0 has every coefficient 1, in any order.
    std::vector<CFftComplex> impulse(8, CFftComplex{0, 0});
    impulse[0] = {1, 0};
    fft.Transform(impulse.data(), kFftForward);
    for (const CFftComplex& c : impulse) {
        EXPECT_FLOAT_EQ(c.mRe, 1.0f);
        EXPECT_FLOAT_EQ(c.mIm, 0.0f);
    }

    // A constant 1 has 8 at frequency 0 and nothing elsewhere (1e-6: rounding of the twiddles).
    std::vector<CFftComplex> constant(8, CFftComplex{1, 0});
    fft.Transform(constant.data(), kFftForward);
    const std::vector<Complex> spectrum = Natural(fft, constant);
    EXPECT_NEAR(spectrum[0].real(), 8.0, 1e-6);
    EXPECT_NEAR(spectrum[0].imag(), 0.0, 1e-6);
    for (size_t k = 1; k < 8; k++)
        EXPECT_NEAR(std::abs(spectrum[k]), 0.0, 1e-6) << k;

    // Size 8 reads its result through the 3-bit reversal.
    const u32 reversed[] = {0, 4, 2, 6, 1, 5, 3, 7};
    // With three bits, 1 = 001 becomes 100 = 4 and 3 = 011 becomes 110 = 6.
    for (u32 i = 0; i < 8; i++)
        EXPECT_EQ(fft.BitReversal()[i], reversed[i]);

    // Size 1 leaves the value as it is.
    ASSERT_TRUE(fft.Setup(0));
    // With zero bits there is nothing to reverse, so the only index maps to itself.
    EXPECT_EQ(fft.Size(), 1u);
    EXPECT_EQ(fft.BitReversal()[0], 0u);
    CFftComplex one = {0.25f, -3.5f};
    fft.Transform(&one, kFftForward);
    EXPECT_EQ(one.mRe, 0.25f);
    EXPECT_EQ(one.mIm, -3.5f);
}

TEST(CFft, ImpossibleSizeLeavesAnEmptyTransform)
{
    CFft fft;
    // A valid size comes first, so that the failing call has to discard it. If 16 were still in
    // force, Transform() below would run past the single value it is given.
    ASSERT_TRUE(fft.Setup(4));
    EXPECT_FALSE(fft.Setup(40));
    EXPECT_EQ(fft.Size(), 0u);
    CFftComplex value = {1, 2};
    fft.Transform(&value, kFftForward);  // does nothing, touches nothing beyond
    EXPECT_EQ(value.mRe, 1.0f);
    EXPECT_EQ(value.mIm, 2.0f);
}

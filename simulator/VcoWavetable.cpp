#include "simulator/VcoWavetable.h"

#include "simulator/CFft.h"

#include "foundation/LArray.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>

namespace {

constexpr u32 kTopLevel = 12;
constexpr u32 kLevelCount = kTopLevel + 1;
constexpr u32 kHarmonics = 2048;
constexpr u32 kTableSamples = 2u << kTopLevel;  // entry 0, then level L at 2^L ... 2^(L+1) - 1
constexpr u32 kPulseWidths = 129;

alignas(64) u8 gTable[kVcoTableBytes];
u16 gWindow[kVcoSyncWindowSize];
std::once_flag gBuilt;

// One FFT per level and a work buffer of the largest size.
struct CLevelFfts {
    CFft mFft[kLevelCount];
    LArrayOf<CFftComplex> mWork;

    bool Setup()
    {
        for (u32 level = 0; level < kLevelCount; level++)
            if (!mFft[level].Setup(level))
                return false;
        return mWork.SetCount(1u << kTopLevel);
    }
};

// One period per level from the harmonic coefficients c_0 ... c_2047: level L is
// Re(sum of c_k e^(-2 pi i j k / n)) for j < n = 2^L, keeping c_k for k < max(1, n / 8) from
// level 3 on; levels 0 to 2 and entry 0 are zero.
void BuildBandLimitedTable(CLevelFfts& ffts, const CFftComplex* c, f32* out)
{
    std::memset(out, 0, sizeof(f32) * 8);  // entry 0 and levels 0 to 2
    CFftComplex* work = ffts.mWork.Data();
    for (u32 level = 3; level < kLevelCount; level++) {
        const u32 n = 1u << level;
        const u32 m = n / 8;
        for (u32 k = 0; k < n; k++)
            work[k] = k < m ? c[k] : CFftComplex{0.0f, 0.0f};
        const CFft& fft = ffts.mFft[level];
        fft.Transform(work, kFftForward);
        const u32* rev = fft.BitReversal();
        for (u32 j = 0; j < n; j++)
            out[n + j] = work[rev[j]].mRe;
    }
}

// Divides the samples by their largest magnitude when that exceeds 1.
void Normalise(f32* samples, u32 count)
{
    f32 peak = 0.0f;
    for (u32 i = 0; i < count; i++)
        peak = std::fmax(peak, std::fabs(samples[i]));
    if (peak > 1.0f)
        for (u32 i = 0; i < count; i++)
            samples[i] /= peak;
}

// The four entry values {x0, x1, y0, y1} of sample i of level L (1 to 12) of a table.
void EntryValues(const f32* table, u32 level, u32 i, f32 v[4])
{
    const u32 n = 1u << level;
    const u32 half = n / 2;
    const f32* fine = table + n;
    const f32* coarse = table + half;
    const f32 a = coarse[i / 2];
    const f32 b = coarse[(i / 2 + 1) & (half - 1)];
    const f32 mean = (a + b) * 0.5f;
    v[0] = fine[i];
    v[1] = fine[(i + 1) & (n - 1)];
    v[2] = (i & 1) ? mean : a;
    v[3] = (i & 1) ? b : mean;
}

// v x scale rounded half away from zero, saturated to [-limit - 1, limit].
i32 Quantise(f32 v, f64 scale, i32 limit)
{
    const f64 x = f64(v) * scale;  // exact
    if (!(x > f64(-limit - 1)))
        return -limit - 1;
    if (x >= f64(limit))
        return limit;
    return i32(x + (x < 0.0 ? -0.5 : 0.5));  // the conversion truncates towards zero
}

void StoreWideBlock(const f32* table, u32 block)
{
    for (u32 level = 1; level < kLevelCount; level++) {
        const u32 half = 1u << (level - 1);
        for (u32 i = 0; i < half; i++) {
            f32 v[4];
            EntryValues(table, level, i, v);
            i16 q[4];
            for (u32 j = 0; j < 4; j++)
                q[j] = i16(Quantise(v[j], 32767.0, 32767));
            std::memcpy(gTable + (size_t(block) * kVcoBlockEntries + half + i) * kVcoEntryBytes, q,
                        sizeof q);
        }
    }
}

void StorePulseBlock(const f32* widthP, const f32* widthNext, u32 block)
{
    for (u32 level = 1; level < kLevelCount; level++) {
        const u32 half = 1u << (level - 1);
        for (u32 i = 0; i < half; i++) {
            f32 v[4];
            f32 w[4];
            EntryValues(widthP, level, i, v);
            EntryValues(widthNext, level, i, w);
            i8 q[8];
            for (u32 j = 0; j < 4; j++) {
                q[j] = i8(Quantise(v[j], 127.0, 127));
                q[4 + j] = i8(Quantise(w[j], 127.0, 127));
            }
            std::memcpy(gTable + (size_t(block) * kVcoBlockEntries + half + i) * kVcoEntryBytes, q,
                        sizeof q);
        }
    }
}

void BuildSyncWindow()
{
    for (u32 k = 0; k < 32; k++)
        gWindow[k] = u16(std::round(65535.0 * (1.0 - std::cos(2.0 * std::numbers::pi * k / 32.0)) / 2.0));
    gWindow[32] = 0;
}

// Fills gTable; on a failed allocation the table stays silent (all zeros).
void BuildVcoWavetables()
{
    BuildSyncWindow();

    CLevelFfts ffts;
    LArrayOf<CFftComplex> harmonics;
    LArrayOf<f32> samples;  // triangle, saw, then the 129 pulse widths
    if (!ffts.Setup() || !harmonics.SetCount(kHarmonics) ||
        !samples.SetCount((2 + kPulseWidths) * kTableSamples))
        return;
    CFftComplex* c = harmonics.Data();
    f32* triangle = samples.Data();
    f32* saw = triangle + kTableSamples;
    f32* pulses = saw + kTableSamples;
    const double pi = std::numbers::pi;

    // Triangle: a cosine series, +1 at phase 0 and -1 at phase 0.5.
    for (u32 k = 0; k < kHarmonics; k++)
        c[k] = {(k & 1) ? f32(8.0 / (pi * pi) / (double(k) * double(k))) : 0.0f, 0.0f};
    BuildBandLimitedTable(ffts, c, triangle);

    // Saw: c_k = i (2 / pi) / k gives the sine series sum of (2 / pi) sin(2 pi k phase) / k,
    // a ramp falling from +1 just after phase 0 through 0 at phase 0.5 to -1 just before 1.
    c[0] = {0.0f, 0.0f};
    for (u32 k = 1; k < kHarmonics; k++)
        c[k] = {0.0f, f32(2.0 / pi / double(k))};
    BuildBandLimitedTable(ffts, c, saw);

    // Pulse of width w: +1 within w / 2 of phase 0, -1 elsewhere.
    for (u32 p = 0; p < kPulseWidths; p++) {
        const double w = p < 128 ? (1.0 - double(p) / 128.0) / 2.0 : 0.0;
        c[0] = {f32(2.0 * w - 1.0), 0.0f};
        for (u32 k = 1; k < kHarmonics; k++)
            c[k] = {f32(4.0 / pi * std::sin(pi * double(k) * w) / double(k)), 0.0f};
        BuildBandLimitedTable(ffts, c, pulses + size_t(p) * kTableSamples);
    }

    Normalise(triangle, kTableSamples);
    Normalise(saw, kTableSamples);
    Normalise(pulses, kPulseWidths * kTableSamples);

    StoreWideBlock(triangle, kVcoTriangleBlock);
    StoreWideBlock(saw, kVcoSawBlock);
    for (u32 p = 0; p + 1 < kPulseWidths; p++)
        StorePulseBlock(pulses + size_t(p) * kTableSamples, pulses + size_t(p + 1) * kTableSamples,
                        kVcoPulseBlock + p);
}

}  // namespace

const u8* VcoWavetable()
{
    std::call_once(gBuilt, BuildVcoWavetables);
    return gTable;
}

const u16* VcoSyncWindow()
{
    std::call_once(gBuilt, BuildVcoWavetables);
    return gWindow;
}

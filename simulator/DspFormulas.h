#pragma once

// The per-tick arithmetic of the computing modules, written once for every lane type
// (CDspVec.h): a module's Process runs it on its four lanes, a batch kernel (CDspBatch.h) on
// the lanes of several modules at once. Every lane of a wider type computes exactly as one lane
// of CDspVec: the same operations in the same order, so a batch gives the same samples to the
// bit. Inputs are the values the ports designate; state is passed by reference.

#include "foundation/LRandom.h"
#include "simulator/CDspVec.h"
#include "simulator/Exp2x4.h"
#include "simulator/VcoTaps.h"
#include "simulator/VcoWavetable.h"

#include <cmath>

enum CDspVcoSyncMode : u8 {
    kVcoFreeRunning = 0,
    kVcoSlave = 1,   // restarts where the master's phase wraps, scaled by the master's window
    kVcoMaster = 2,  // writes its phase, frequency and window to the SYNC output
};

// ---- VCO0 ----------------------------------------------------------------------------------

// What one oscillator tick reads: CV [V, 1 V per octave], PW, WAVE, and the SYNC input (s0 the
// master's phase, s1 its frequency, s2 its window).
template <CDspLaneType V>
struct CVcoInputs {
    V mCv, mPw, mWave, mS0, mS1, mS2;
};

// One tick of the oscillator: advances phase (and prevSync in slave mode), writes syncOut[0 ... 2]
// (phase, frequency, window) in master mode, returns AUDIO.
template <CDspLaneType V>
inline V VcoTick(const CVcoInputs<V>& in, u8 mode, const u8* table, const u16* window,
                 V& phaseState, V& prevSync, V* syncOut)
{
    const V zero = SplatAs<V>(0.0f);
    const V half = SplatAs<V>(0.5f);
    const V one = SplatAs<V>(1.0f);
    const V cv = in.mCv;

    // Frequency in cycles per sample at 44100 Hz.
    const V f = (Exp2x4(cv - SplatAs<V>(0.75f)) * SplatAs<V>(440.0f)) * SplatAs<V>(2.2675737e-05f);

    V phase = phaseState;
    if (mode == kVcoSlave) {
        // Where the master's phase wrapped, restart at the slave's share of the master's step.
        phase = Select(in.mS0 < prevSync, in.mS0 * f / in.mS1, phase);
        prevSync = in.mS0;
    }

    // Mip level from the pitch: d = log2 (4 x samples per period)
    // (9.39713 = 0.75 + log2(4 x 44100 / 440)); level 0 (d < 1) reads the silent entry 0.
    const V d = Max(SplatAs<V>(9.39713f) - cv, zero);  // NaN gives 0
    // d is at least 0 and never NaN: the conversions of small values below are exact.
    const auto levelI = TruncToInt(Min(d, SplatAs<V>(12.0f)));
    const V level = ToFloat(levelI);
    const V n = Pow2Int(levelI);                 // samples per period of the level
    const V h = ToFloat(TruncToInt(n * half));   // entries of the level

    // Waveform 0 triangle, 1 saw, 2 pulse.
    // Clamping first and rounding then gives the same as the other way round. NaN gives 0.
    const V wave = ToFloat(RoundToInt(Clamp(in.mWave, zero, SplatAs<V>(2.0f))));
    const auto isPulse = wave == SplatAs<V>(2.0f);
    const auto isSaw = wave == one;

    // Pulse width index p and the fraction pf towards p + 1.
    const V pw = in.mPw;
    const V e = Clamp(Abs(pw - half), zero, half) * SplatAs<V>(256.0f);  // NaN gives 0
    const V p = Min(ToFloat(TruncToInt(e)), SplatAs<V>(127.0f));
    const V pf = e - p;
    // A pulse wider than half the period is the narrower one read half a period later, negated.
    const auto late = isPulse & (pw >= half);

    // Position in the first half period; the second half is the first read backwards.
    const V q0 = Select(late, Abs(phase - half), phase);
    const auto secondHalf = q0 >= half;
    const V q = Clamp(Select(secondHalf, one - q0, q0), zero, half);  // NaN gives 0
    const V nq = n * q;
    const V pos = Min(ToFloat(TruncToInt(nq)), Max(h - one, zero));
    const V t = nq - pos;

    // Byte offsets of the entries (exact in f32: below 2^23).
    const V block = Select(isPulse, SplatAs<V>(f32(kVcoPulseBlock)) + p, wave);
    const V entry = block * SplatAs<V>(f32(kVcoBlockEntries)) + h + pos;
    alignas(64) i32 offset[V::kLanes];
    StoreI(TruncToInt(entry * SplatAs<V>(f32(kVcoEntryBytes))), offset);
    CVcoTapsOf<V> wide{}, pulseP{}, pulseQ{};  // the unread ones stay 0 and are not selected
    ReadVcoTaps(table, offset, !AllLanes(isPulse), AnyLane(isPulse), wide, pulseP, pulseQ);
    const V x0 = Select(isPulse, Lerp(pulseP.mX0, pulseQ.mX0, pf), wide.mX0);
    const V x1 = Select(isPulse, Lerp(pulseP.mX1, pulseQ.mX1, pf), wide.mX1);
    const V y0 = Select(isPulse, Lerp(pulseP.mY0, pulseQ.mY0, pf), wide.mY0);
    const V y1 = Select(isPulse, Lerp(pulseP.mY1, pulseQ.mY1, pf), wide.mY1);

    // Level sample x and coarser-level sample y; the coarser level fades in as the pitch rises
    // towards the next level.
    const V x = Lerp(x0, x1, t);
    const V y = Lerp(y0, y1, t);
    const V c = Max(one - (d - level), zero);
    V v = c * (y - x) + x;
    v = Select((isSaw & secondHalf) | late, -v, v);

    if (mode == kVcoMaster) {
        const V k32 = phase * SplatAs<V>(32.0f);
        const auto kI = TruncToInt(Clamp(k32, zero, SplatAs<V>(31.0f)));  // NaN gives 0
        const V k = ToFloat(kI);
        alignas(64) i32 ki[V::kLanes];
        StoreI(kI, ki);
        alignas(64) f32 wk[V::kLanes];
        alignas(64) f32 wk1[V::kLanes];
        for (u32 lane = 0; lane < V::kLanes; lane++) {
            wk[lane] = window[ki[lane]];
            wk1[lane] = window[ki[lane] + 1];
        }
        syncOut[0] = phase;
        syncOut[1] = f;
        syncOut[2] = Lerp(LoadAs<V>(wk), LoadAs<V>(wk1), k32 - k) * SplatAs<V>(1.5259022e-05f);
    } else if (mode == kVcoSlave) {
        v = v * in.mS2;
    }

    const V next = phase + f;
    const V wrapped = next - Trunc(next);
    phaseState = Select(Abs(wrapped) < one, wrapped, zero);  // an infinite or NaN phase restarts
    return v;
}

// ---- LFO0 ----------------------------------------------------------------------------------

// One step of the low-frequency oscillator that all voices share, from lane 0 of RATE [Hz] and
// DUTY: phase [cycles] advances and gives TRI and RECT; where it leaves 0 ... 1 (or is no
// longer finite) it wraps and RND takes the next value of random, in [-1, 1). True when RND
// changed.
inline bool LfoStep(f32& phase, f32 rate, f32 duty, LRandom& random, f32& tri, f32& rect,
                    f32& rnd)
{
    f32 ph = f32(f64(phase) + f64(rate) * 2.2675736961451248e-05);  // + rate / 44100
    bool wrapped = false;
    if (!(ph >= 0.0f && ph <= 1.0f)) {  // below 0, above 1, or NaN
        ph -= std::floor(ph);
        if (!(ph >= 0.0f && ph <= 1.0f))
            ph = 0.0f;  // a non-finite rate would otherwise leave a NaN phase for good
        rnd = f32(f64(i32(random.Next())) * 4.656612873077393e-10);  // 2^-31
        wrapped = true;
    }
    if (duty > ph) {
        tri = 2.0f * ph / duty - 1.0f;
        rect = 1.0f;
    } else {
        tri = 1.0f - 2.0f * (ph - duty) / (1.0f - duty);
        rect = -1.0f;
    }
    phase = ph;
    return wrapped;
}

// ---- VLF0 ----------------------------------------------------------------------------------

// One tick of the four-pole ladder: s1 ... s4 are the stages (and outputs), dither the +-0.001
// added to the fed-back s4.
template <CDspLaneType V>
inline void VclpfTick(const V& audio, const V& cv, const V& reso, const V& dither, V& s1, V& s2,
                      V& s3, V& s4)
{
    // Stage coefficient of the inner step at 4 x 44100 Hz: 63.806664 = 4 x 44100 / (2 pi 440);
    // limited so that the ladder stays stable at high CV.
    const V g0 = Exp2x4(cv - SplatAs<V>(0.75f));
    const V g = Min(g0 / (g0 + SplatAs<V>(63.806664f)), SplatAs<V>(0.758547f));
    const V lo = SplatAs<V>(-1.0f);
    const V hi = SplatAs<V>(1.0f);
    for (u32 step = 0; step < 4; step++) {
        const V fb = Clamp(reso * (s4 + dither), lo, hi);
        s1 = ((audio - fb) - s1) * g + s1;
        s2 = (s1 - s2) * g + s2;
        s3 = (s2 - s3) * g + s3;
        s4 = (s3 - s4) * g + s4;
    }
}

// ---- ENV0 ----------------------------------------------------------------------------------

// One tick of the envelope: y its output, attackDone 1 per lane once the attack reached 1 under
// the gate, k = C x 44100.
template <CDspLaneType V>
inline void EnvTick(const V& gateIn, const V& a, const V& d, const V& s, const V& r, const V& k,
                    V& y, V& attackDone)
{
    const V zero = SplatAs<V>(0.0f);
    const V one = SplatAs<V>(1.0f);
    const auto gate = gateIn > zero;
    const auto attack = gate & (attackDone < one);
    const V target = Select(attack, SplatAs<V>(1.6f), Select(gate, s, zero));
    const V resistance = Select(attack, a, Select(gate, d, r));
    const V next = Min((one / (resistance * k + one)) * (target - y) + y, one);
    y = next;
    attackDone = Select(gate, Select(next >= one, one, attackDone), zero);
}

// ---- VCA0, filters -------------------------------------------------------------------------

template <CDspLaneType V>
inline V VcaTick(const V& audio, const V& cv)
{
    return ((cv * cv) * cv) * audio;
}

// LPF0: y += (x - y) / (R k + 1).
template <CDspLaneType V>
inline V LpfTick(const V& x, const V& r, const V& k, const V& y)
{
    return (x - y) / (r * k + SplatAs<V>(1.0f)) + y;
}

// HPF0: y = ((x - x1) - y / (R k)) + y; then x1 := x.
template <CDspLaneType V>
inline V HpfTick(const V& x, const V& r, const V& k, const V& y, V& x1)
{
    const V out = ((x - x1) - y / (r * k)) + y;
    x1 = x;
    return out;
}

// HPF1: y = (Fc x -2 pi / 44100) y + (x - x1) + y; then x1 := x.
template <CDspLaneType V>
inline V HpfFcTick(const V& x, const V& fc, const V& y, V& x1)
{
    const V out = (fc * SplatAs<V>(-0.00014247585f)) * y + (x - x1) + y;
    x1 = x;
    return out;
}

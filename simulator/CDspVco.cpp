#include "simulator/CDspVco.h"

#include "simulator/Exp2x4.h"
#include "simulator/VcoTaps.h"
#include "simulator/VcoWavetable.h"

CDspVcoPort3::CDspVcoPort3() : CDspInPort(0.0f)
{
    mMoreConstant[0] = Splat(1.0f);
    mMoreConstant[1] = Splat(1.0f);
    mMoreCurrent[0] = &mMoreConstant[0];
    mMoreCurrent[1] = &mMoreConstant[1];
}

u32 CDspVcoPort3::VectorCount() const
{
    return 3;
}

CDspVec* CDspVcoPort3::ConstantVector(u32 i)
{
    return i == 0 ? &mConstant : (i < 3 ? &mMoreConstant[i - 1] : nullptr);
}

const CDspVec** CDspVcoPort3::SourceSlot(u32 i)
{
    return i == 0 ? &mCurrent : (i < 3 ? &mMoreCurrent[i - 1] : nullptr);
}

u32 CDspVcoOut3::VectorCount() const
{
    return 3;
}

CDspVec* CDspVcoOut3::Vector(u32 i)
{
    switch (i) {
    case 0: return &mVector;
    case 1: return &mFrequency;
    case 2: return &mWindow;
    default: return nullptr;
    }
}

CDspVco::CDspVco(CSimGraph* owner, u32 partId)
    : CDspModule(owner, partId), mTable(VcoWavetable()), mWindow(VcoSyncWindow())
{
}

CDspInPort* CDspVco::InputPort(u32 i)
{
    switch (i) {
    case kSync: return &mSync;
    case kCv: return &mCv;
    case kPw: return &mPw;
    case kWave: return &mWave;
    default: return nullptr;
    }
}

CDspOutPort* CDspVco::OutputPort(u32 i)
{
    switch (i) {
    case kSyncOut: return &mSyncOut;
    case kAudio: return &mAudio;
    default: return nullptr;
    }
}

void CDspVco::Process()
{
    const CDspVec zero = Zero();
    const CDspVec half = Splat(0.5f);
    const CDspVec one = Splat(1.0f);
    const CDspVec cv = mCv.Value();

    // Frequency in cycles per sample at 44100 Hz.
    const CDspVec f = (Exp2x4(cv - Splat(0.75f)) * Splat(440.0f)) * Splat(2.2675737e-05f);

    CDspVec phase = mPhase;
    if (mSyncMode == kVcoSlave) {
        // Where the master's phase wrapped, restart at the slave's share of the master's step.
        const CDspVec s0 = mSync.Phase();
        phase = Select(s0 < mPrevSync, s0 * f / mSync.Frequency(), phase);
        mPrevSync = s0;
    }

    // Mip level from the pitch: d = log2 (4 x samples per period)
    // (9.39713 = 0.75 + log2(4 x 44100 / 440)); level 0 (d < 1) reads the silent entry 0.
    const CDspVec d = Max(Splat(9.39713f) - cv, zero);  // NaN gives 0
    // d is at least 0 and never NaN: the conversions of small values below are exact.
    const CDspIVec levelI = TruncToInt(Min(d, Splat(12.0f)));
    const CDspVec level = ToFloat(levelI);
    const CDspVec n = Pow2Int(levelI);                 // samples per period of the level
    const CDspVec h = ToFloat(TruncToInt(n * half));   // entries of the level

    // Waveform 0 triangle, 1 saw, 2 pulse.
    // Clamping first and rounding then gives the same as the other way round. NaN gives 0.
    const CDspVec wave = ToFloat(RoundToInt(Clamp(mWave.Value(), zero, Splat(2.0f))));
    const CDspMask isPulse = wave == Splat(2.0f);
    const CDspMask isSaw = wave == one;

    // Pulse width index p and the fraction pf towards p + 1.
    const CDspVec pw = mPw.Value();
    const CDspVec e = Clamp(Abs(pw - half), zero, half) * Splat(256.0f);  // NaN gives 0
    const CDspVec p = Min(ToFloat(TruncToInt(e)), Splat(127.0f));
    const CDspVec pf = e - p;
    // A pulse wider than half the period is the narrower one read half a period later, negated.
    const CDspMask late = isPulse & (pw >= half);

    // Position in the first half period; the second half is the first read backwards.
    const CDspVec q0 = Select(late, Abs(phase - half), phase);
    const CDspMask secondHalf = q0 >= half;
    const CDspVec q = Clamp(Select(secondHalf, one - q0, q0), zero, half);  // NaN gives 0
    const CDspVec nq = n * q;
    const CDspVec pos = Min(ToFloat(TruncToInt(nq)), Max(h - one, zero));
    const CDspVec t = nq - pos;

    // Byte offsets of the entries (exact in f32: below 2^23).
    const CDspVec block = Select(isPulse, Splat(f32(kVcoPulseBlock)) + p, wave);
    const CDspVec entry = block * Splat(f32(kVcoBlockEntries)) + h + pos;
    alignas(16) i32 offset[4];
    StoreI(TruncToInt(entry * Splat(f32(kVcoEntryBytes))), offset);
    CVcoTaps wide{}, pulseP{}, pulseQ{};  // the unread ones stay 0 and are not selected
    ReadVcoTaps(mTable, offset, !AllLanes(isPulse), AnyLane(isPulse), wide, pulseP, pulseQ);
    const CDspVec x0 = Select(isPulse, Lerp(pulseP.mX0, pulseQ.mX0, pf), wide.mX0);
    const CDspVec x1 = Select(isPulse, Lerp(pulseP.mX1, pulseQ.mX1, pf), wide.mX1);
    const CDspVec y0 = Select(isPulse, Lerp(pulseP.mY0, pulseQ.mY0, pf), wide.mY0);
    const CDspVec y1 = Select(isPulse, Lerp(pulseP.mY1, pulseQ.mY1, pf), wide.mY1);

    // Level sample x and coarser-level sample y; the coarser level fades in as the pitch rises
    // towards the next level.
    const CDspVec x = Lerp(x0, x1, t);
    const CDspVec y = Lerp(y0, y1, t);
    const CDspVec c = Max(one - (d - level), zero);
    CDspVec v = c * (y - x) + x;
    v = Select((isSaw & secondHalf) | late, -v, v);

    if (mSyncMode == kVcoMaster) {
        const CDspVec k32 = phase * Splat(32.0f);
        const CDspIVec kI = TruncToInt(Clamp(k32, zero, Splat(31.0f)));  // NaN gives 0
        const CDspVec k = ToFloat(kI);
        alignas(16) i32 ki[4];
        StoreI(kI, ki);
        const u16* w = mWindow;
        const CDspVec wk = Lanes(w[ki[0]], w[ki[1]], w[ki[2]], w[ki[3]]);
        const CDspVec wk1 = Lanes(w[ki[0] + 1], w[ki[1] + 1], w[ki[2] + 1], w[ki[3] + 1]);
        mSyncOut.mVector = phase;
        mSyncOut.mFrequency = f;
        mSyncOut.mWindow = Lerp(wk, wk1, k32 - k) * Splat(1.5259022e-05f);  // 1 / 65535
    } else if (mSyncMode == kVcoSlave) {
        v = v * mSync.Window();
    }

    const CDspVec next = phase + f;
    const CDspVec wrapped = next - Trunc(next);
    mPhase = Select(Abs(wrapped) < one, wrapped, zero);  // an infinite or NaN phase restarts at 0
    mAudio.mVector = v;
}

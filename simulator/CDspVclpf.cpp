#include "simulator/CDspVclpf.h"

#include "simulator/Exp2x4.h"

void CDspVclpf::Reset()
{
    for (CDspOutPort& stage : mOut)
        stage.mVector = Zero();
}

void CDspVclpf::Process()
{
    // Stage coefficient of the inner step at 4 x 44100 Hz: 63.806664 = 4 x 44100 / (2 pi 440);
    // limited so that the ladder stays stable at high CV.
    const CDspVec g0 = Exp2x4(mIn[kCv].Value() - Splat(0.75f));
    const CDspVec g = Min(g0 / (g0 + Splat(63.806664f)), Splat(0.758547f));
    const CDspVec audio = mIn[kAudio].Value();
    const CDspVec reso = mIn[kReso].Value();
    const CDspVec dither = Splat(mDither);
    const CDspVec lo = Splat(-1.0f);
    const CDspVec hi = Splat(1.0f);

    CDspVec s1 = mOut[0].mVector;
    CDspVec s2 = mOut[1].mVector;
    CDspVec s3 = mOut[2].mVector;
    CDspVec s4 = mOut[3].mVector;
    for (u32 step = 0; step < 4; step++) {
        const CDspVec fb = Clamp(reso * (s4 + dither), lo, hi);
        s1 = ((audio - fb) - s1) * g + s1;
        s2 = (s1 - s2) * g + s2;
        s3 = (s2 - s3) * g + s3;
        s4 = (s3 - s4) * g + s4;
    }
    mOut[0].mVector = s1;
    mOut[1].mVector = s2;
    mOut[2].mVector = s3;
    mOut[3].mVector = s4;
    mDither = -mDither;
}

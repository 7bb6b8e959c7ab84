/*
 * Advances the four filter stages by one tick, using the output ports themselves as the stage
 * memory.
 */
#include "simulator/CDspVclpf.h"

#include "simulator/DspFormulas.h"

void CDspVclpf::Reset()
{
    for (CDspOutPort& stage : mOut)
        stage.mVector = Zero();
}

void CDspVclpf::Process()
{
    CDspVec s1 = mOut[0].mVector;
    CDspVec s2 = mOut[1].mVector;
    CDspVec s3 = mOut[2].mVector;
    CDspVec s4 = mOut[3].mVector;
    VclpfTick(mIn[kAudio].Value(), mIn[kCv].Value(), mIn[kReso].Value(), Splat(mDither), s1, s2,
              s3, s4);
    mOut[0].mVector = s1;
    mOut[1].mVector = s2;
    mOut[2].mVector = s3;
    mOut[3].mVector = s4;
    // Opposite signs on successive ticks cancel, so the dither adds no constant offset.
    mDither = -mDither;
}

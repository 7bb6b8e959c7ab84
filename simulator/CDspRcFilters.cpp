/*
 * Runs one filter formula per tick, feeding it the previous output straight from the output port,
 * so mOut[0] is both the signal and the filter's memory.
 */
#include "simulator/CDspRcFilters.h"

#include "simulator/DspFormulas.h"

// 1e-6 F x 44100 = 0.0441; with R = 10000 ohm, R k is 441 samples, or 10 ms.
CDspLpf::CDspLpf(CSimGraph* owner, u32 partId)
    : CDspFixedModule(owner, partId), mK(Splat(0.0441f))
{
}

void CDspLpf::Reset()
{
    mOut[0].mVector = Zero();
}

void CDspLpf::Process()
{
    mOut[0].mVector = LpfTick(mIn[kIn].Value(), mIn[kR].Value(), mK, mOut[0].mVector);
}

CDspHpf::CDspHpf(CSimGraph* owner, u32 partId)
    : CDspFixedModule(owner, partId), mK(Splat(0.0441f))
{
}

void CDspHpf::Reset()
{
    mOut[0].mVector = Zero();
}

void CDspHpf::Process()
{
    mOut[0].mVector = HpfTick(mIn[kIn].Value(), mIn[kR].Value(), mK, mOut[0].mVector, mPrevIn);
}

CDspHpfFc::CDspHpfFc(CSimGraph* owner, u32 partId) : CDspFixedModule(owner, partId)
{
    // Unwired, the feedback factor is 1 - 2 pi 160 / 44100, about 0.977.
    mIn[kFc].SetConstant(160.0f);
}

void CDspHpfFc::Reset()
{
    mOut[0].mVector = Zero();
}

void CDspHpfFc::Process()
{
    mOut[0].mVector = HpfFcTick(mIn[kIn].Value(), mIn[kFc].Value(), mOut[0].mVector, mPrevIn);
}

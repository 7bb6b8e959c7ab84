#include "simulator/CDspRcFilters.h"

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
    const CDspVec y = mOut[0].mVector;
    mOut[0].mVector = (mIn[kIn].Value() - y) / (mIn[kR].Value() * mK + Splat(1.0f)) + y;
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
    const CDspVec x = mIn[kIn].Value();
    const CDspVec y = mOut[0].mVector;
    mOut[0].mVector = ((x - mPrevIn) - y / (mIn[kR].Value() * mK)) + y;
    mPrevIn = x;
}

CDspHpfFc::CDspHpfFc(CSimGraph* owner, u32 partId) : CDspFixedModule(owner, partId)
{
    mIn[kFc].SetConstant(160.0f);
}

void CDspHpfFc::Reset()
{
    mOut[0].mVector = Zero();
}

void CDspHpfFc::Process()
{
    const CDspVec x = mIn[kIn].Value();
    const CDspVec y = mOut[0].mVector;
    // -0.00014247585 = -2 pi / 44100
    mOut[0].mVector = (mIn[kFc].Value() * Splat(-0.00014247585f)) * y + (x - mPrevIn) + y;
    mPrevIn = x;
}

/*
 * Holds the envelope's level and attack flags between ticks and passes them with the inputs to
 * EnvTick.
 */
#include "simulator/CDspEnv.h"

#include "simulator/DspFormulas.h"

// 0.441 is 0.00001 F x 44100.
CDspEnv::CDspEnv(CSimGraph* owner, u32 partId) : CDspFixedModule(owner, partId), mK(Splat(0.441f))
{
    mIn[kS].SetConstant(1.0f);
}

void CDspEnv::Reset()
{
    mOut[0].mVector = Zero();
    mAttackDone = Zero();
}

void CDspEnv::Process()
{
    EnvTick(mIn[kGate].Value(), mIn[kA].Value(), mIn[kD].Value(), mIn[kS].Value(),
            mIn[kR].Value(), mK, mOut[0].mVector, mAttackDone);
}

#include "simulator/CDspEnv.h"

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
    const CDspVec zero = Zero();
    const CDspVec one = Splat(1.0f);
    const CDspVec y = mOut[0].mVector;
    const CDspMask gate = mIn[kGate].Value() > zero;
    const CDspMask attack = gate & (mAttackDone < one);
    const CDspVec target = Select(attack, Splat(1.6f), Select(gate, mIn[kS].Value(), zero));
    const CDspVec resistance =
        Select(attack, mIn[kA].Value(), Select(gate, mIn[kD].Value(), mIn[kR].Value()));
    const CDspVec next = Min((one / (resistance * mK + one)) * (target - y) + y, one);
    mOut[0].mVector = next;
    mAttackDone = Select(gate, Select(next >= one, one, mAttackDone), zero);
}

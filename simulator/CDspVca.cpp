#include "simulator/CDspVca.h"

void CDspVca::Process()
{
    const CDspVec cv = mIn[kCv].Value();
    mOut[0].mVector = ((cv * cv) * cv) * mIn[kAudio].Value();
}

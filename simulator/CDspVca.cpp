/*
 * Computes each output from the current tick's inputs alone, keeping no state.
 */
#include "simulator/CDspVca.h"

#include "simulator/DspFormulas.h"

void CDspVca::Process()
{
    mOut[0].mVector = VcaTick(mIn[kAudio].Value(), mIn[kCv].Value());
}

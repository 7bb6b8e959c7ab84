// The batch kernels on two AVX vectors. This file alone is compiled for AVX2; nothing in it
// runs unless DspKernelSet found the processor able to.

#include "simulator/CDspVecAvx2.h"
#include "simulator/DspBatchKernels.h"
#include "simulator/DspKernelSets.h"

const CDspKernelSet& DspKernelsAvx2()
{
    static const CDspKernelSet set = CDspBatch<CDspVecAvx2>::Set("AVX2");
    return set;
}

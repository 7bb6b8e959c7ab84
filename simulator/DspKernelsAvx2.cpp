// The batch kernels on two AVX vectors (and one). This file alone is compiled for AVX2;
// nothing in it runs unless DspKernelSet found the processor able to.

#include "simulator/CDspVecAvx.h"
#include "simulator/DspBatchKernels.h"
#include "simulator/DspKernelSets.h"

TAVRIX_DSP_AVX_LANE_TYPE(2, 2)
TAVRIX_DSP_AVX_LANE_TYPE(1, 2)

const CDspKernelSet& DspKernelsAvx2()
{
    static const CDspKernelSet set = CDspBatch<CDspVecAvx<2, 2>, CDspVecAvx<1, 2>>::Set("AVX2");
    return set;
}

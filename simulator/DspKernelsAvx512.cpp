// The batch kernels on one AVX-512 vector (and on one AVX vector for the last one or two
// modules). This file alone is compiled for AVX-512; nothing in it runs unless DspKernelSet
// found the processor able to.

#include "simulator/CDspVecAvx.h"
#include "simulator/CDspVecAvx512.h"
#include "simulator/DspBatchKernels.h"
#include "simulator/DspKernelSets.h"

TAVRIX_DSP_AVX_LANE_TYPE(1, 512)

const CDspKernelSet& DspKernelsAvx512()
{
    static const CDspKernelSet set =
        CDspBatch<CDspVecAvx512, CDspVecAvx<1, 512>>::Set("AVX-512");
    return set;
}

// The batch kernels on one AVX-512 vector. This file alone is compiled for AVX-512; nothing in
// it runs unless DspKernelSet found the processor able to.

#include "simulator/CDspVecAvx512.h"
#include "simulator/DspBatchKernels.h"
#include "simulator/DspKernelSets.h"

const CDspKernelSet& DspKernelsAvx512()
{
    static const CDspKernelSet set = CDspBatch<CDspVecAvx512>::Set("AVX-512");
    return set;
}

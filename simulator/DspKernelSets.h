#pragma once

// The batch kernels of each level, one file each (DspKernelsBaseline.cpp, DspKernelsAvx2.cpp,
// DspKernelsAvx512.cpp); the wide ones are compiled for their instruction set and reached only
// through DspKernelSet (CDspBatch.h), which checks the processor first.

#include "simulator/CDspBatch.h"

const CDspKernelSet& DspKernelsBaseline();
#if TAVRIX_DSP_KERNELS_X86
const CDspKernelSet& DspKernelsAvx2();
const CDspKernelSet& DspKernelsAvx512();
#endif

/*
 * Detects once which batch kernels the processor can run, and turns a requested level into a
 * kernel set by lowering it at lookup.
 */
#include "simulator/CDspBatch.h"

#include "simulator/DspKernelSets.h"

namespace {

u32 gChosenLevel = kDspKernelsBest;  // main thread

u32 DetectLevel()
{
#if TAVRIX_DSP_KERNELS_X86
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return kDspKernelsAvx512;
    if (__builtin_cpu_supports("avx2"))
        return kDspKernelsAvx2;
#endif
    return kDspKernelsBaseline;
}

}  // namespace

u32 DspKernelLevelSupported()
{
    static const u32 level = DetectLevel();
    return level;
}

const CDspKernelSet& DspKernelSet(u32 level)
{
    const u32 supported = DspKernelLevelSupported();
    // kDspKernelsBest is 0xFFFFFFFF, so with a supported level of 1 it compares above and becomes
    // 1.
    if (level > supported)
        level = supported;
#if TAVRIX_DSP_KERNELS_X86
    if (level == kDspKernelsAvx512)
        return DspKernelsAvx512();
    if (level == kDspKernelsAvx2)
        return DspKernelsAvx2();
#endif
    return DspKernelsBaseline();
}

const CDspKernelSet& CurrentDspKernels()
{
    return DspKernelSet(gChosenLevel);
}

void SetDspKernelLevel(u32 level)
{
    // Stored as given; DspKernelSet lowers it at lookup.
    gChosenLevel = level;
}

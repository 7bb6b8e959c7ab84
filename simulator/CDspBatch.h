#pragma once

// Modules computed together. An engine frame runs its modules in steps (CSimSchedule.h); a step
// of several modules of one kind that depend on none of each other runs through that kind's
// batch kernel, which computes four modules at a time on sixteen lanes: four lane vectors
// interleaved (every processor), two AVX vectors (AVX2) or one AVX-512 vector. A kernel runs the
// module's own formula (DspFormulas.h) on the wider lane type, so a batch gives exactly the
// samples the modules' Process would give one after the other.
//
// The kernels of the best level the processor runs are taken unless SetDspKernelLevel chose a
// lower one (tests and benchmarks compare them). Kernels: audio thread, engine mutex held.

#include "foundation/LTypes.h"
#include "simulator/Forward.h"

// What a batch kernel computes. A module's BatchKey (CDspModule.h) is its kind in the low 8
// bits and, above them, what must be equal for modules to share a kernel call (an oscillator's
// sync mode, a mixer's pair count); kDspBatchNone for a module that runs on its own.
enum CDspBatchKind : u32 {
    kDspBatchNone = 0,
    kDspBatchVco,
    kDspBatchVclpf,
    kDspBatchEnv,
    kDspBatchVca,
    kDspBatchMix,
    kDspBatchAdd,
    kDspBatchLpf,
    kDspBatchHpf,
    kDspBatchHpfFc,
    kDspBatchKinds,
};

// kind with its configuration; kDspBatchNone when the configuration does not fit in 24 bits.
constexpr u32 DspBatchKey(u32 kind, u32 config)
{
    return config < (1u << 24) ? kind | (config << 8) : kDspBatchNone;
}
constexpr u32 DspBatchKind(u32 key)
{
    return key & 0xFF;
}

// One tick of count modules of one batch key, none of them reading another's outputs.
using CDspBatchFn = void (*)(CDspModule* const* modules, u32 count);

struct CDspKernelSet {
    const char* mName;                 // "baseline", "AVX2", "AVX-512"
    CDspBatchFn mFns[kDspBatchKinds];  // by kind; null for kDspBatchNone
};

enum CDspKernelLevel : u32 {
    kDspKernelsBaseline = 0,  // four SSE2 (or scalar) lane vectors
    kDspKernelsAvx2 = 1,
    kDspKernelsAvx512 = 2,
    kDspKernelsBest = 0xFFFFFFFF,  // the best the processor runs
};

// The best level this processor (and this build) runs. Any thread.
u32 DspKernelLevelSupported();
// The kernels of a level, held to the supported ones. Any thread.
const CDspKernelSet& DspKernelSet(u32 level);
// The kernels schedules are made with: those of SetDspKernelLevel, else of the best level.
// Main thread.
const CDspKernelSet& CurrentDspKernels();
// Chooses the level of the schedules made from now on (held to the supported ones). Main
// thread.
void SetDspKernelLevel(u32 level);

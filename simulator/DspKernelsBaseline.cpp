// The batch kernels on four (and two) interleaved lane vectors, for every processor.

#include "simulator/CDspVecs.h"
#include "simulator/DspBatchKernels.h"
#include "simulator/DspKernelSets.h"

const CDspKernelSet& DspKernelsBaseline()
{
    static const CDspKernelSet set = CDspBatch<CDspVecs<4>, CDspVecs<2>>::Set("baseline");
    return set;
}

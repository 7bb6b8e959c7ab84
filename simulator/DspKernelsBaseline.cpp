// The batch kernels on four interleaved lane vectors, for every processor.

#include "simulator/CDspVecQuad.h"
#include "simulator/DspBatchKernels.h"
#include "simulator/DspKernelSets.h"

const CDspKernelSet& DspKernelsBaseline()
{
    static const CDspKernelSet set = CDspBatch<CDspVecQuad>::Set("baseline");
    return set;
}

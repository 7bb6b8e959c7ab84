/*
 * An unscheduled sink: a single input is all it offers the graph.
 */
#include "simulator/CDspOutput.h"

bool CDspOutput::IsScheduled() const
{
    return false;
}

u32 CDspOutput::InputCount() const
{
    return 1;
}

CDspInPort* CDspOutput::InputPort(u32 i)
{
    return i == 0 ? &mAudio : nullptr;
}

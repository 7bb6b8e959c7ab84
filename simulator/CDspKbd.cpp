/*
 * Binds the three outputs to the owning graph's pitch, gate and velocity vectors.
 */
#include "simulator/CDspKbd.h"

#include "simulator/CSimGraph.h"

CDspKbd::CDspKbd(CSimGraph* owner, u32 partId)
    : CDspModule(owner, partId),
      mOut{CDspStatePort(owner->PitchVector()), CDspStatePort(owner->GateVector()),
           CDspStatePort(owner->VelocityVector())}
{
}

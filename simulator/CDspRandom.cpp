/*
 * Draws four random values once per module and keeps them apart from the output, so every SetScale
 * starts from the same base and scales never compound.
 */
#include "simulator/CDspRandom.h"

#include "foundation/LRandom.h"
#include "foundation/LTicks.h"

#include <cstdint>

namespace {

// Modules built in the same tick still get different seeds when the low 32 bits of their addresses
// differ.
u32 AddressSeed(const void* module)
{
    return u32(reinterpret_cast<uintptr_t>(module)) ^ GetTicks();
}

// (r - 2^31) x 2^-31: -1 ... 1 - 2^-31, which f32 rounds to 1 at the top.
f32 CenteredUnit(u32 r)
{
    return f32((f64(r) - 2147483648.0) * 4.656612873077393e-10);
}

}  // namespace

CDspRandom::CDspRandom(CSimGraph* owner, u32 partId)
    : CDspRandom(owner, partId, AddressSeed(this))
{
}

CDspRandom::CDspRandom(CSimGraph* owner, u32 partId, u32 seed) : CDspModule(owner, partId)
{
    // Separate statements fix the draw order, which function arguments would not: the first draw
    // is lane 0.
    LRandom random(seed);
    const f32 r0 = CenteredUnit(random.Next());
    const f32 r1 = CenteredUnit(random.Next());
    const f32 r2 = CenteredUnit(random.Next());
    const f32 r3 = CenteredUnit(random.Next());
    mBase = Lanes(r0, r1, r2, r3);
    SetScale(kDefaultScale);
}

void CDspRandom::SetScale(f32 scale)
{
    mOut.mVector = mBase * Splat(scale);
}

#pragma once

// The input counts that the "ins" parameter of ADD0, MIX0 and MUX0 parts gives, shared by the
// module factory and the cost table. A count is held to what a wire can reach (an input index
// is one byte, kMaxPartInputs inputs at most), so a damaged or hostile value read from a file or
// a device cannot make the factory allocate millions of ports.

#include "document/Params.h"
#include "document/PartTypes.h"
#include "foundation/LTypes.h"

// n held to lo ... hi.
inline u32 HeldCount(i32 n, u32 lo, u32 hi)
{
    if (n < i32(lo))
        return lo;
    return u32(n) > hi ? hi : u32(n);
}

// ADD0: max(2, "ins") inputs ("ins" 2 when absent).
inline u32 AddInputCount(const CRecord* params)
{
    return HeldCount(GetParamInt(params, "ins", 2), 2, kMaxPartInputs);
}
// MIX0: max(1, "ins") value/level pairs ("ins" 1 when absent).
inline u32 MixPairCount(const CRecord* params)
{
    return HeldCount(GetParamInt(params, "ins", 1), 1, kMaxPartInputs / 2);
}
// MUX0: max(1, "ins") data inputs besides SEL ("ins" 2 when absent).
inline u32 MuxDataInputCount(const CRecord* params)
{
    return HeldCount(GetParamInt(params, "ins", 2), 1, kMaxPartInputs - 1);
}
// The cost table counts ADD0 inputs as max(1, "ins").
inline u32 AddCostInputs(const CRecord* params)
{
    return HeldCount(GetParamInt(params, "ins", 2), 1, kMaxPartInputs);
}

#pragma once

// 64-bit values brought back into the 32-bit signed range by saturation: a result past either
// end becomes that end instead of wrapping.

#include "foundation/LTypes.h"

constexpr i32 SatI32(i64 v)
{
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : i32(v);
}

constexpr i32 SatAdd(i32 a, i64 b)
{
    return SatI32(i64(a) + b);
}

#pragma once

// 32-bit signed arithmetic that wraps modulo 2^32 (two's complement) instead of overflowing.

#include "foundation/LTypes.h"

constexpr i32 WrapAdd(i32 a, i32 b)
{
    return i32(u32(a) + u32(b));
}

constexpr i32 WrapSub(i32 a, i32 b)
{
    return i32(u32(a) - u32(b));
}

constexpr i32 WrapMul(i32 a, i32 b)
{
    return i32(u32(a) * u32(b));
}

constexpr i32 WrapNeg(i32 a)
{
    return i32(0u - u32(a));
}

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

// Truncating toward zero. The one quotient that does not fit, -2147483648 / -1, wraps to
// -2147483648; a divisor of 0 gives 0.
constexpr i32 WrapDiv(i32 a, i32 b)
{
    return b == 0 ? 0 : b == -1 ? WrapNeg(a) : a / b;
}
